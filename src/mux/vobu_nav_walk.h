// The navigation data of one VOB's navigation packs that depends on the packs around them: the
// audio and subpicture sync addresses and the end addresses of the first three reference
// pictures, found by a walk that runs ahead of the packs being written.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "mux/vobu_nav_words.h"

namespace lumora {

/// Stream kinds of the packs the walk tells apart; other kinds are passed over.
namespace nav_kind {
inline constexpr uint8_t kNAV = 1;
inline constexpr uint8_t kVideo = 3;
inline constexpr uint8_t kAC3 = 5;
inline constexpr uint8_t kMPEGAudio = 6;
inline constexpr uint8_t kLPCM = 7;
inline constexpr uint8_t kDTS = 12;
inline constexpr uint8_t kSubpicture = 13;
}  // namespace nav_kind

/// One pack of a title, in writing order, as the navigation data sees it (27 MHz times).
struct NavWalkPack {
    uint8_t kind = 0;          ///< a nav_kind value
    uint16_t vob = 0;          ///< the VOB it belongs to
    uint32_t vobu = 0;         ///< the index of its VOBU among its VOB's VOBUs
    uint8_t stream = 0;        ///< audio or subpicture stream number
    int64_t time = 0;          ///< its SCR
    int64_t pts = 0;           ///< audio: the PTS of its chunk
    int32_t firstAU = 0;       ///< video: the access unit on which its data begins
    int64_t unitStart = 0;     ///< subpicture: presentation time of its unit
    int64_t unitDuration = 0;  ///< subpicture: the unit's duration
};

/// One VOBU of a VOB.
struct NavWalkVOBU {
    int64_t start = 0;
    int64_t playTime = 0;
    uint32_t lbn = 0;  ///< logical block number of its navigation pack
};

/// A title's packs with the VOBUs and the video pictures of each of its VOBs.
struct NavWalkTitle {
    std::vector<NavWalkPack> packs;
    std::vector<std::vector<NavWalkVOBU>> vobus;      ///< by VOB
    std::vector<std::vector<PictureFacts>> pictures;  ///< by VOB, in access-unit order
};

/// The sync and reference addresses of one VOB's navigation packs, computed while the VOB is
/// written; the VOB's planning-side VOBUNavInfo says which subpicture streams are present.
class VOBUNavWalk {
  public:
    /// Follows the packs of VOB `vob` of the title, which must outlive it.
    VOBUNavWalk(const NavWalkTitle& title, uint16_t vob);

    /// Forgets the walk: every entry back to its start; the present subpicture streams, which
    /// planning sets once, are kept.
    void Reset();
    /// Marks a subpicture stream (0 to 31) as present in the VOB.
    void SetSubpictureStreamPresent(uint8_t stream, bool present);
    /// Called for every pack written; `packCount` is the pack's address. At a navigation pack of
    /// this VOB the walk runs to its VOBU's end and the pack's values are taken.
    void OnPack(size_t packIndex, uint32_t packCount);

    /// A_SYNCA of audio stream 0 to 7 for the last navigation pack.
    uint16_t AudioSync(int stream) const;
    /// SP_SYNCA of subpicture stream 0 to 31 for the last navigation pack.
    uint32_t SubpictureSync(int stream) const;
    /// VOBU_1STREF_EA, VOBU_2NDREF_EA or VOBU_3RDREF_EA (index 0 to 2) for the last navigation
    /// pack.
    uint32_t ReferenceEndAddress(int index) const;

  private:
    using AddressMap = std::map<uint32_t, int64_t>;
    struct AudioEntry {
        int64_t lastVOBUStart = -1;
        int64_t result = kNoAddress;
        AddressMap sync;
    };
    struct SubpictureEntry {
        int64_t unitStart = -1;
        int64_t unitEnd = -1;
        int64_t carrier = -1;
        int64_t lastVOBUStart = -1;
        int64_t result = kNoAddress;
        AddressMap sync;
        bool present = false;
    };
    struct ReferenceEntry {
        int32_t au = kNoReference;
        int64_t end = kNoAddress;
        int64_t result = kNoAddress;
        AddressMap ends;
    };

    void Walk(int64_t endTime);
    void OnNAV(const NavWalkPack& pack);
    void OnVideo(const NavWalkPack& pack, int64_t address);
    void OnAudio(const NavWalkPack& pack, int64_t address);
    void OnSubpicture(const NavWalkPack& pack);
    void CloseReferences();
    const NavWalkVOBU& VOBU(uint32_t index) const;

    const NavWalkTitle& title_;
    uint16_t vob_;
    std::array<AudioEntry, 8> audio_;
    std::array<SubpictureEntry, 32> subpictures_;
    std::array<ReferenceEntry, 3> references_;
    int64_t current_ = -1;
    size_t walk_ = 0;
    uint32_t closed_ = 0;
    bool findReferences_ = true;
    uint32_t navAddress_ = 0;
    int64_t addressBase_ = 0;
};

/// The writer's handle on the navigation data of a title's VOBs: hands every written pack to the
/// navigation data of its VOB, resetting that data at the VOB's first pack.
class VOBUNavTracker {
  public:
    /// Tracks the title, whose VOB v has the navigation data infos[v]; both must outlive it.
    VOBUNavTracker(const NavWalkTitle& title, std::vector<VOBUNavWalk>& infos);
    /// Called for every pack the writer writes, with the pack's address.
    void Compute(size_t packIndex, uint32_t packCount);
    /// The VOB of the last pack handed over.
    uint16_t CurrentVOB() const { return vob_; }

  private:
    const NavWalkTitle& title_;
    std::vector<VOBUNavWalk>& infos_;
    std::vector<bool> started_;
    uint16_t vob_ = 0;
};

}  // namespace lumora
