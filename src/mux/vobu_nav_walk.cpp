/*
 * Finds the addresses a navigation pack needs by reading the title's packs a second time, ahead of
 * the writer. When the writer reaches a navigation pack of this VOB, OnPack first runs the walk
 * from where it last stopped to the end of that pack's VOBU. The walk files each found address in
 * a map keyed by VOBU number. OnPack then takes that VOBU's values out of the maps. VOBUNavTracker
 * routes every written pack to its VOB's walk and resets a walk at its VOB's first pack. It also
 * lets the pack store drop packs that no unfinished walk still needs.
 */
#include "mux/vobu_nav_walk.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "runtime/assertion.h"
#include "runtime/errors.h"

namespace lumora {
namespace {

// Takes the value stored for the VOBU out of the map; kNoAddress when there is none.
int64_t Take(std::map<uint32_t, int64_t>& map, uint32_t vobu) {
    const auto found = map.find(vobu);
    if (found == map.end()) return kNoAddress;
    const int64_t value = found->second;
    // Erasing keeps each map to VOBUs whose navigation pack is still to come, so a second call for
    // the same VOBU answers kNoAddress.
    map.erase(found);
    return value;
}

[[noreturn]] void ReferenceError() {
    ThrowError("Internal error in reference frame calculation.");
}

}  // namespace

VOBUNavWalk::VOBUNavWalk(NavWalkTitle& title, uint16_t vob) : title_(title), vob_(vob) {}

void VOBUNavWalk::Reset() {
    audio_ = {};
    // Assigning {} would also clear present, so it is saved and put back.
    for (SubpictureEntry& entry : subpictures_) {
        const bool present = entry.present;
        entry = {};
        entry.present = present;
    }
    references_ = {};
    // With current_ at -1, the next navigation pack of this VOB starts the walk afresh at that
    // pack.
    current_ = -1;
    walk_ = 0;
    read_ = 0;
    finished_ = false;
    closed_ = 0;
    findReferences_ = true;
    navAddress_ = 0;
    addressBase_ = 0;
}

void VOBUNavWalk::SetSubpictureStreamPresent(uint8_t stream, bool present) {
    LUMORA_REQUIRE(stream < subpictures_.size());
    subpictures_[stream].present = present;
}

const NavWalkVOBU& VOBUNavWalk::VOBU(uint32_t index) const {
    LUMORA_REQUIRE(vob_ < title_.vobus.size());
    const std::vector<NavWalkVOBU>& vobus = title_.vobus[vob_];
    LUMORA_REQUIRE(index < vobus.size());
    return vobus[index];
}

void VOBUNavWalk::OnPack(size_t packIndex, uint32_t packCount) {
    const NavWalkPack* found = title_.packs.Find(packIndex);
    LUMORA_REQUIRE(found != nullptr);
    // A copy: the walk below makes packs, which may move the one found.
    const NavWalkPack pack = *found;
    if (pack.kind != nav_kind::kNAV || pack.vob != vob_) return;
    if (current_ < 0) {
        walk_ = packIndex;
        current_ = pack.vobu;
        // This offset turns a pack index into its written address. If the pack at index 40 is
        // written at address 1000, the base is 960, and index 45 maps to 1005.
        addressBase_ = int64_t{packCount} - static_cast<int64_t>(packIndex);
    }
    const NavWalkVOBU& vobu = VOBU(pack.vobu);
    navAddress_ = vobu.lbn;
    // The walk reads every pack of this VOB timed no later than this VOBU's end, so the entries
    // keyed by this VOBU are in the maps before they are taken below.
    Walk(vobu.start + vobu.playTime);
    for (AudioEntry& entry : audio_) entry.result = Take(entry.sync, pack.vobu);
    for (SubpictureEntry& entry : subpictures_) {
        if (entry.present) entry.result = Take(entry.sync, pack.vobu);
    }
    for (ReferenceEntry& entry : references_) {
        entry.result = Take(entry.ends, pack.vobu);
        // A reference picture must end after its navigation pack; an end at or before it throws
        // the reference error.
        if (entry.result != kNoAddress && entry.result <= navAddress_) ReferenceError();
    }
}

size_t VOBUNavWalk::NextPackToRead() const {
    return current_ < 0 || finished_ ? SIZE_MAX : walk_;
}

void VOBUNavWalk::Walk(int64_t endTime) {
    const uint32_t packsOfVOB =
        vob_ < title_.packCounts.size() ? title_.packCounts[vob_] : UINT32_MAX;
    for (; !finished_; ++walk_) {
        const NavWalkPack* next = title_.packs.Find(walk_);
        // Once the store has no pack at this index, the walk is marked finished and its open
        // references are closed after the loop.
        if (next == nullptr) {
            finished_ = true;
            break;
        }
        const NavWalkPack& pack = *next;
        if (pack.vob != vob_) continue;
        // This return comes before ++walk_, so the next OnPack resumes on this same pack. It also
        // skips CloseReferences, which leaves the references open for the next navigation pack.
        if (pack.time > endTime) return;
        // The VOB's last pack read: no later pack of the title can be one of its own.
        finished_ = ++read_ >= packsOfVOB;
        const int64_t address = static_cast<int64_t>(walk_) + addressBase_;
        switch (pack.kind) {
            case nav_kind::kNAV:
                OnNAV(pack);
                break;
            case nav_kind::kVideo:
                OnVideo(pack, address);
                break;
            case nav_kind::kAC3:
            case nav_kind::kMPEGAudio:
            case nav_kind::kLPCM:
            case nav_kind::kDTS:
                OnAudio(pack, address);
                break;
            case nav_kind::kSubpicture:
                OnSubpicture(pack);
                break;
            default:
                break;
        }
    }
    CloseReferences();
}

void VOBUNavWalk::OnNAV(const NavWalkPack& pack) {
    // Ends the previous VOBU: its reference ends are filed under it, and the reference search
    // starts again at this VOBU's first video pack.
    CloseReferences();
    closed_ = 0;
    findReferences_ = true;
    const int64_t start = VOBU(pack.vobu).start;
    for (SubpictureEntry& entry : subpictures_) {
        // A subpicture unit that began before this VOBU and still plays at its start syncs to the
        // VOBU that was current when the unit's pack was read.
        if (entry.unitStart < start && entry.unitEnd > start && entry.carrier >= 0) {
            entry.sync[pack.vobu] = VOBU(static_cast<uint32_t>(entry.carrier)).lbn;
        }
    }
    current_ = pack.vobu;
}

void VOBUNavWalk::OnVideo(const NavWalkPack& pack, int64_t address) {
    // All three references are settled for this VOBU, so later video packs change nothing.
    if (closed_ >= references_.size()) return;
    if (findReferences_) {
        const std::array<int32_t, 3> found =
            FindReferencePictures(title_.pictures[vob_], static_cast<size_t>(pack.firstAU));
        for (size_t i = 0; i < references_.size(); ++i) {
            references_[i].au = found[i];
            references_[i].end = kNoAddress;
        }
    }
    // A reference ends in the last video pack whose first access unit is not past it. The open
    // slot moves on while this pack starts beyond it, and each passed slot takes the previous end.
    // For references at AUs 0, 3 and 6, a pack at address 100 starting at AU 0 sets end 0 to 100.
    // A pack at 101 starting at AU 4 then gives ends 1 and 2 the value 100, and end 2 becomes 101
    // below.
    while (pack.firstAU > references_[closed_].au) {
        ++closed_;
        if (closed_ == references_.size()) break;
        // A missing reference means no more references follow, so every slot is closed.
        if (references_[closed_].au == kNoReference) {
            closed_ = static_cast<uint32_t>(references_.size());
            break;
        }
        references_[closed_].end = references_[closed_ - 1].end;
    }
    if (closed_ < references_.size()) references_[closed_].end = address;
    findReferences_ = false;
}

void VOBUNavWalk::OnAudio(const NavWalkPack& pack, int64_t address) {
    // Taking the stream number modulo the array size keeps the index inside the array.
    AudioEntry& entry = audio_[pack.stream % audio_.size()];
    const int64_t start = VOBU(pack.vobu).start;
    // The stream's first pack in a later VOBU becomes its sync target. A further pack in the same
    // VOBU replaces it only while its PTS lies before the VOBU's start.
    if (start > entry.lastVOBUStart) {
        entry.sync[pack.vobu] = address;
        entry.lastVOBUStart = start;
    } else if (start == entry.lastVOBUStart && pack.pts < start) {
        entry.sync[pack.vobu] = address;
    }
}

void VOBUNavWalk::OnSubpicture(const NavWalkPack& pack) {
    SubpictureEntry& entry = subpictures_[pack.stream % subpictures_.size()];
    const int64_t start = VOBU(pack.vobu).start;
    // Only the stream's first subpicture pack in each VOBU is looked at.
    if (start <= entry.lastVOBUStart) return;
    entry.lastVOBUStart = start;
    entry.unitStart = pack.unitStart;
    entry.unitEnd = pack.unitStart + pack.unitDuration;
    entry.carrier = current_;
    // A unit already playing at this VOBU's start syncs to the current VOBU; a unit starting later
    // is handled by OnNAV through carrier.
    if (entry.unitStart <= start && entry.unitEnd > start && current_ >= 0) {
        entry.sync[pack.vobu] = VOBU(static_cast<uint32_t>(current_)).lbn;
    }
}

void VOBUNavWalk::CloseReferences() {
    // Before the first navigation pack, there is no VOBU to file ends under.
    if (current_ < 0) return;
    const auto vobu = static_cast<uint32_t>(current_);
    const uint32_t lbn = VOBU(vobu).lbn;
    for (ReferenceEntry& entry : references_) {
        // A reference picture this VOBU's packs never reached belongs to a later VOBU: it has
        // no end address here.
        if (entry.au != kNoReference && entry.end != kNoAddress) {
            if (entry.end < lbn) ReferenceError();
            entry.ends[vobu] = entry.end;
        }
        // Every slot is emptied, including ones never reached, so the next VOBU begins with no
        // open reference.
        entry.au = kNoReference;
        entry.end = kNoAddress;
    }
}

uint16_t VOBUNavWalk::AudioSync(int stream) const {
    LUMORA_REQUIRE(stream >= 0 && stream < 8);
    return AudioSyncWord(audio_[stream].result, navAddress_);
}

uint32_t VOBUNavWalk::SubpictureSync(int stream) const {
    LUMORA_REQUIRE(stream >= 0 && stream < 32);
    const SubpictureEntry& entry = subpictures_[stream];
    return SubpictureSyncWord(entry.present, entry.result, references_[0].result != kNoAddress,
                              navAddress_);
}

uint32_t VOBUNavWalk::ReferenceEndAddress(int index) const {
    LUMORA_REQUIRE(index >= 0 && index < 3);
    return ReferenceEndWord(references_[index].result, navAddress_);
}

VOBUNavTracker::VOBUNavTracker(NavWalkTitle& title, std::vector<VOBUNavWalk>& infos,
                               VOBStart onStart)
    : title_(title), infos_(infos), onStart_(std::move(onStart)) {}

void VOBUNavTracker::Compute(size_t packIndex, uint32_t packCount) {
    const NavWalkPack* pack = title_.packs.Find(packIndex);
    LUMORA_REQUIRE(pack != nullptr);
    vob_ = pack->vob;
    // The vector grows on demand as VOB numbers are met.
    if (vob_ >= started_.size()) started_.resize(vob_ + 1u, false);
    if (!started_[vob_]) {
        // onStart_ runs before the size check, so it can append this VOB's entry to infos_.
        if (onStart_) onStart_(vob_);
        LUMORA_REQUIRE(vob_ < infos_.size());
        infos_[vob_].Reset();
        started_[vob_] = true;
        reading_.push_back(vob_);
    }
    infos_[vob_].OnPack(packIndex, packCount);

    // Neither this pack nor any earlier than the oldest a walk has still to read is needed again.
    size_t oldest = packIndex;
    std::erase_if(reading_, [this](uint16_t vob) { return infos_[vob].Finished(); });
    // A walk that has not yet met its first navigation pack answers SIZE_MAX and holds nothing
    // back.
    for (const uint16_t vob : reading_) oldest = std::min(oldest, infos_[vob].NextPackToRead());
    title_.packs.Forget(oldest);
}

}  // namespace lumora
