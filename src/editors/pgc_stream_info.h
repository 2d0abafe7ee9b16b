// What a program chain's media tell about it: the video format of its domain, the frame grid
// and play length that follow, and the pass that recomputes the seamless flags and stream-control
// tables of every program chain before the script is written.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace lumora {

class EntryPointEditor;
class LMEditor;
class PGCArray;
class PGCEditor;

/// The video format of a domain, read from its first video stream.
struct DomainVideoFormat {
    bool found = false;        ///< false: no stream answered, both flags are true
    bool ntsc = true;          ///< "Video_Format" is 2
    bool aspectNotTwo = true;  ///< "Aspect" is not 2: the picture is 4:3
};

/// The formats of the domains already asked, by (domain code, title-set key), so that one pass
/// over the script opens each domain's first video stream once.
class DomainVideoFormatCache {
  public:
    /// The format stored for the domain, or null.
    const DomainVideoFormat* Find(int32_t domainCode, const std::string& vts) const;
    void Store(int32_t domainCode, const std::string& vts, const DomainVideoFormat& format);

  private:
    std::map<std::pair<int32_t, std::string>, DomainVideoFormat> formats_;
};

/// The video format of the domain (DomainCode 2, 3, 4 or 6; vts names the title set of 3 and 4):
/// both flags are set true, then the domain's search pointers are asked. False, with both flags
/// true, for any other domain or when no video stream answers (logged). A title-set key that
/// names no title set raises the tree's not-found error.
bool GetDomainVideoFormat(const PGCArray& pgcs, int32_t domainCode, const std::string& vts,
                          bool& ntsc, bool& aspectNotTwo);
/// The video format of the program chain's domain, through the cache when one is given.
bool GetPGCDomainVideoFormat(const PGCEditor& pgc, bool& ntsc, bool& aspectNotTwo,
                             DomainVideoFormatCache* cache = nullptr);
/// The NTSC flag of the program chain's domain (true when no stream answered).
bool PGCIsNTSC(const PGCEditor& pgc, DomainVideoFormatCache* cache = nullptr);
/// The aspect flag of the program chain's domain: "Aspect" is not 2, or no stream answered.
bool PGCHasNonZeroAspect(const PGCEditor& pgc, DomainVideoFormatCache* cache = nullptr);

/// 30 / 1.001 frames per second for NTSC, else 25.
double PGCFrameRate(const PGCEditor& pgc, DomainVideoFormatCache* cache = nullptr);
double PGCFrameDuration(const PGCEditor& pgc, DomainVideoFormatCache* cache = nullptr);
/// The minimum segment length: 0.4 s rounded to whole frames (12 NTSC frames, 10 at 25).
double PGCRoundToFrames(const PGCEditor& pgc, DomainVideoFormatCache* cache = nullptr);
/// The program chain's play length in seconds, rounded to the field grid: the latest stream end
/// (each stream at least the minimum segment long), a tail after the video shorter than the
/// minimum segment lengthened to it, and "userPlayTime" when that is longer. A "userPlayTime"
/// that is not longer is written 0.
double PGCPlayDuration(PGCEditor& pgc, DomainVideoFormatCache* cache = nullptr);

/// Writes every entry point's "seamlessFlag" from PGCEditor::IsEntryPointSeamless.
void UpdateSeamlessFlags(PGCEditor& pgc);
/// Recomputes the audio and subpicture stream-control tables of a program chain of a menu or
/// title domain from the tracks of every program chain of its domain; other domains keep theirs.
void UpdatePGCStreamControls(const PGCArray& pgcs, PGCEditor& pgc,
                             DomainVideoFormatCache* cache = nullptr);
/// Both passes over every program chain of the script, in order, with one format cache.
void UpdateAllPGCs(LMEditor& root);

}  // namespace lumora
