// The navigation data of one VOB's navigation packs that depends on the packs around them: the
// audio and subpicture sync addresses and the end addresses of the first three reference
// pictures, found by a walk that runs ahead of the packs being written.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "mux/nav_walk_packs.h"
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

/// One VOBU of a VOB.
struct NavWalkVOBU {
    int64_t start = 0;
    int64_t playTime = 0;
    uint32_t lbn = 0;  ///< logical block number of its navigation pack
};

/// A title's packs with the VOBUs and the video pictures of each of its VOBs. When the packs are
/// made as they are read, a VOB's entries are there from the making of its first pack on.
struct NavWalkTitle {
    NavWalkPacks packs;
    std::vector<std::vector<NavWalkVOBU>> vobus;      ///< by VOB
    std::vector<std::vector<PictureFacts>> pictures;  ///< by VOB, in access-unit order
    /// By VOB, how many packs it has; a VOB without an entry is read to the title's end.
    std::vector<uint32_t> packCounts;
};

/// The sync and reference addresses of one VOB's navigation packs, computed while the VOB is
/// written; the VOB's planning-side VOBUNavInfo says which subpicture streams are present.
class VOBUNavWalk {
  public:
    /// Follows the packs of VOB `vob` of the title, which must outlive it.
    VOBUNavWalk(NavWalkTitle& title, uint16_t vob);

    /// Forgets the walk: every entry back to its start; the present subpicture streams, which
    /// planning sets once, are kept.
    void Reset();
    /// Marks a subpicture stream (0 to 31) as present in the VOB.
    void SetSubpictureStreamPresent(uint8_t stream, bool present);
    /// Called for every pack written; `packCount` is the pack's address. At a navigation pack of
    /// this VOB the walk runs to its VOBU's end and the pack's values are taken.
    void OnPack(size_t packIndex, uint32_t packCount);
    /// The first pack the walk has still to read: SIZE_MAX before its first navigation pack and
    /// once it has read every pack of its VOB.
    size_t NextPackToRead() const;
    /// Whether the walk has read every pack of its VOB.
    bool Finished() const { return finished_; }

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

    NavWalkTitle& title_;
    uint16_t vob_;
    std::array<AudioEntry, 8> audio_;
    std::array<SubpictureEntry, 32> subpictures_;
    std::array<ReferenceEntry, 3> references_;
    int64_t current_ = -1;
    size_t walk_ = 0;
    uint32_t read_ = 0;  // packs of the VOB read by the walk
    bool finished_ = false;
    uint32_t closed_ = 0;
    bool findReferences_ = true;
    uint32_t navAddress_ = 0;
    int64_t addressBase_ = 0;
};

/// The writer's handle on the navigation data of a title's VOBs: hands every written pack to the
/// navigation data of its VOB, resetting that data at the VOB's first pack, and lets the title
/// go of the packs that neither the writer nor any walk will read again.
class VOBUNavTracker {
  public:
    /// Called with a VOB's number when its first pack is met, before the pack is handed over.
    using VOBStart = std::function<void(uint16_t vob)>;

    /// Tracks the title, whose VOB v has the navigation data infos[v]; both must outlive it.
    /// `onStart`, when given, may add the entry of a VOB met for the first time to `infos`.
    VOBUNavTracker(NavWalkTitle& title, std::vector<VOBUNavWalk>& infos, VOBStart onStart = {});
    /// Called for every pack the writer writes, with the pack's address.
    void Compute(size_t packIndex, uint32_t packCount);
    /// The VOB of the last pack handed over.
    uint16_t CurrentVOB() const { return vob_; }

  private:
    NavWalkTitle& title_;
    std::vector<VOBUNavWalk>& infos_;
    VOBStart onStart_;
    std::vector<bool> started_;
    std::vector<uint16_t> reading_;  // VOBs whose walks have begun and not finished
    uint16_t vob_ = 0;
};

}  // namespace lumora
