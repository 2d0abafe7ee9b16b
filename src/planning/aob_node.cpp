/*
 * Plans a DVD-Audio audio object as a program stream made of tracks, and each track holds index
 * units. Objects own their tracks and tracks own their units in deques. Each child keeps a pointer
 * back to its owner, set when it is appended or when its owner is copied. Times, pack counts and
 * first logical blocks are summed or read from the units. Down-mix matrices and coding modes live
 * in the owning ATSPlan and are reached through the owner pointers by slot or index. Planners and
 * muxers are made only for kinds IsAOBStreamType accepts.
 */
#include "planning/aob_node.h"

#include <string>

#include "planning/ats_plan.h"
#include "runtime/assertion.h"
#include "runtime/errors.h"

namespace lumora {
namespace {

// Raises the error for any kind IsAOBStreamType refuses.
void CheckAOBStreamType(PlanStreamType kind) {
    if (!IsAOBStreamType(kind)) ThrowError("Illegal stream type in AOB.");
}

}  // namespace

bool IsAOBStreamType(PlanStreamType kind) {
    switch (kind) {
        case PlanStreamType::kAPCM48:
        case PlanStreamType::kAPCM441:
        case PlanStreamType::kMLP48:
        case PlanStreamType::kMLP441:
        case PlanStreamType::kRTI:
            return true;
        default:
            return false;
    }
}

CATrackNode::CATrackNode(const CATrackNode& other)
    : owner_(other.owner_),
      indexes_(other.indexes_),
      no_down_mix_slot_(other.no_down_mix_slot_),
      down_mix_slot_(other.down_mix_slot_),
      down_mix_flag_(other.down_mix_flag_),
      isrc_(other.isrc_),
      flags_(other.flags_),
      position_(other.position_),
      name_(other.name_),
      exclusion_flag_(other.exclusion_flag_) {
    // The copied deque holds units whose owner still names the source track; this loop points them
    // at the copy.
    for (CIndexNode& index : indexes_) index.SetOwner(this);
}

CIndexNode& CATrackNode::AppendIndex() {
    // A deque keeps existing elements in place on emplace_back, so owner pointers and references
    // to earlier units stay valid.
    CIndexNode& index = indexes_.emplace_back();
    index.SetOwner(this);
    return index;
}

int64_t CATrackNode::StartTime() const {
    return indexes_.empty() ? 0 : indexes_.front().StartTime();
}

int64_t CATrackNode::PlayTime() const {
    int64_t total = 0;
    for (const CIndexNode& index : indexes_) total += index.PlayTime();
    return total;
}

// Sums each unit's own stored 90 kHz value instead of dividing PlayTime by 300, so it follows
// whatever was set on the units.
int32_t CATrackNode::PlayTime90k() const {
    int32_t total = 0;
    for (const CIndexNode& index : indexes_) total += index.PlayTime90k();
    return total;
}

uint32_t CATrackNode::FirstLBN() const {
    return indexes_.empty() ? 0 : indexes_.front().LBNumber();
}

int32_t CATrackNode::PackCount() const {
    int32_t total = 0;
    for (const CIndexNode& index : indexes_) total += index.PackCount();
    return total;
}

void CATrackNode::SetFlag(uint32_t bit, bool on) {
    // Only the low four bits of the bit number count: bit 3 gives mask 0x0008, and bit 19 gives
    // the same mask.
    const auto mask = static_cast<uint16_t>(1u << (bit & 15));
    flags_ = static_cast<uint16_t>(on ? flags_ | mask : flags_ & ~mask);
}

void CATrackNode::SelectDownMix(int32_t slot) {
    // Zero here makes HasDownMixSlot true; a new track starts at 1 with slot 0.
    no_down_mix_slot_ = 0;
    down_mix_slot_ = slot;
}

void CATrackNode::SetDownMixMatrix(const PCMDownMix& matrix) {
    SelectDownMix(Set().FindOrAddDownMix(matrix));
}

void CATrackNode::SetDownMixAt(const PCMDownMix& matrix, int32_t slot) {
    SelectDownMix(Set().SetDownMix(matrix, slot));
}

const PCMDownMix& CATrackNode::DownMix() const {
    return Set().DownMix(down_mix_slot_);
}

ATSPlan& CATrackNode::Set() const {
    // A track reaches the set through its object, so both owner links must be in place.
    if (owner_ == nullptr || owner_->Owner() == nullptr) {
        RequireFailed("track owner", __FILE__, __LINE__);
    }
    return *owner_->Owner();
}

CAOBNode::CAOBNode(const CAOBNode& other)
    : ProgramStream(other),
      owner_(other.owner_),
      tracks_(other.tracks_),
      audio_type_index_(other.audio_type_index_),
      ch_group2_bit_shift_(other.ch_group2_bit_shift_),
      source_file_(other.source_file_),
      drc_(other.drc_),
      is_packed_(other.is_packed_),
      name_(other.name_) {
    for (CATrackNode& track : tracks_) track.SetOwner(this);
}

int64_t CAOBNode::PlayTime() const {
    int64_t total = 0;
    for (const CATrackNode& track : tracks_) total += track.PlayTime();
    return total;
}

uint32_t CAOBNode::FirstLBN() const {
    // A track's FirstLBN gives 0 without units, but here an object with no tracks or with an empty
    // first track is a failed requirement.
    if (tracks_.empty() || tracks_.front().Indexes().empty()) {
        RequireFailed("AOB without index units", __FILE__, __LINE__);
    }
    return tracks_.front().Indexes().front().LBNumber();
}

int64_t CAOBNode::StartTime() const {
    if (tracks_.empty() || tracks_.front().Indexes().empty()) {
        RequireFailed("AOB without index units", __FILE__, __LINE__);
    }
    return tracks_.front().Indexes().front().StartTime();
}

void CAOBNode::SetStartTime(int64_t time) {
    // The old start is read once before the loop because shifting the first unit changes
    // StartTime. With an old start of 1000 and a new one of 5000, a unit at 3000 moves to 7000.
    const int64_t old_start = StartTime();
    for (CATrackNode& track : tracks_) {
        for (CIndexNode& index : track.Indexes()) {
            index.SetStartTime(time + (index.StartTime() - old_start));
        }
    }
}

void CAOBNode::MakePackListPlanners(PackListPlannerMap& planners) {
    for (auto& [key, list] : AULists()) {
        CheckAOBStreamType(key.kind);
        planners[key] = RequireMuxObjectFactory().MakePackListPlanner(key, *list, *this);
    }
}

void CAOBNode::MakeStreamMuxers(StreamMuxerMap& muxers) {
    for (auto& [key, packs] : PackLists()) {
        CheckAOBStreamType(key.kind);
        StreamMuxerRequest request;
        request.key = key;
        request.packs = packs.get();
        request.streams = {this};
        RequireMuxObjectFactory().AddStreamMuxer(muxers, request);
    }
}

CATrackNode& CAOBNode::AppendTrack() {
    CATrackNode& track = tracks_.emplace_back();
    track.SetOwner(this);
    return track;
}

CATrackNode* CAOBNode::FindTrack(std::string_view name) {
    CATrackNode* found = nullptr;
    for (CATrackNode& track : tracks_) {
        // The scan goes on after a match so that a second track of the same name is caught.
        if (track.Name() != name) continue;
        if (found != nullptr) ThrowError("Track name " + std::string(name) + " is not unique.");
        found = &track;
    }
    return found;
}

std::vector<ProgramStreamEntry*> CAOBNode::Leaves() {
    std::vector<ProgramStreamEntry*> leaves;
    for (CATrackNode& track : tracks_) {
        for (CIndexNode& index : track.Indexes()) leaves.push_back(&index);
    }
    return leaves;
}

const PCMCodingMode& CAOBNode::AudioType() const {
    return Set().AudioType(audio_type_index_);
}

int32_t CAOBNode::SetAudioType(const PCMCodingMode& mode) {
    audio_type_index_ = Set().AddAudioType(mode);
    return audio_type_index_;
}

ATSPlan& CAOBNode::Set() const {
    if (owner_ == nullptr) RequireFailed("AOB owner", __FILE__, __LINE__);
    return *owner_;
}

}  // namespace lumora
