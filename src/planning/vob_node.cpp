/*
 * Implements the VOB node. Construction takes the navigation and incremental-mux states from the
 * registered factory, and falls back to plain objects when there is no factory or it returns null.
 * The node owns its cells in a deque and its audio gaps. SetStartTime shifts all of their start
 * times together, and the count methods add up over the cells. MakePackListPlanners and
 * MakeStreamMuxers walk the AU and pack lists, reject kinds a VOB cannot carry, and put the
 * factory's objects into the caller's maps. Dump prints times divided by 300.
 */
#include "planning/vob_node.h"

#include <string>

#include "build/debug_log.h"
#include "planning/vob_set.h"
#include "runtime/errors.h"

namespace lumora {

namespace {

// 27 MHz ticks divided by 300 give 90 kHz units.
constexpr int64_t kTicksPer90kHz = 300;

// The kinds a VOB multiplexes; every other kind has no planner or muxer in a VOB.
bool IsVOBStreamType(PlanStreamType kind) {
    using Type = PlanStreamType;
    switch (kind) {
        case Type::kNAV:
        case Type::kVideo:
        case Type::kAC3:
        case Type::kMPA:
        case Type::kPCM:
        case Type::kDTS:
        case Type::kSPU:
        case Type::kDIVX:
            return true;
        default:
            return false;
    }
}

void CheckVOBStreamType(PlanStreamType kind) {
    if (!IsVOBStreamType(kind)) ThrowError("Illegal stream type in VOB.");
}

}  // namespace

CVNode::CVNode() {
    // Either factory call may return null; each missing state is replaced by a default object
    // below.
    if (MuxObjectFactory* factory = RegisteredMuxObjectFactory()) {
        nav_info_ = factory->MakeVOBUNavInfo(*this);
        mux_state_ = factory->MakeIncrementalMuxState(*this);
    }
    if (!nav_info_) nav_info_ = std::make_unique<VOBUNavInfo>();
    if (!mux_state_) mux_state_ = std::make_unique<class IncrementalMuxState>();
}

CVNode::~CVNode() {
    // Releases both states, which were made with a reference to this node, before the cells and
    // the other members are destroyed.
    mux_state_.reset();
    nav_info_.reset();
}

void CVNode::SetID(uint32_t id) {
    ProgramStream::SetID(id);
    // The identifier is kept in two places, so both are set together.
    nav_info_->SetVOBID(id);
}

uint32_t CVNode::FirstLBN() const {
    return cells_.empty() ? 0 : cells_.front().FirstLBN();
}

void CVNode::SetStartTime(int64_t time) {
    // An unchanged time leaves everything as it is.
    if (time == time_offset_) return;
    // Example: offset 1000 moved to 4000 gives a shift of 3000, so a cell at 1500 moves to 4500.
    // Gap durations are not touched.
    const int64_t shift = time - time_offset_;
    time_offset_ = time;
    for (CCellNode& cell : cells_) {
        cell.SetStartTime(cell.StartTime() + shift);
        for (CVobuNode& vobu : cell.VOBUs()) vobu.SetStartTime(vobu.StartTime() + shift);
    }
    for (AudioGap& gap : audio_gaps_) {
        gap.Gap1Start += shift;
        gap.Gap2Start += shift;
    }
}

void CVNode::MakePackListPlanners(PackListPlannerMap& planners) {
    for (auto& [key, list] : AULists()) {
        CheckVOBStreamType(key.kind);
        // Assigning by key replaces any planner already in the map under the same key.
        planners[key] = RequireMuxObjectFactory().MakePackListPlanner(key, *list, *this);
    }
}

void CVNode::MakeStreamMuxers(StreamMuxerMap& muxers) {
    const std::vector<ProgramStream*> streams = MuxerStreams();
    for (auto& [key, packs] : PackLists()) {
        CheckVOBStreamType(key.kind);
        // Only video requests get a buffer size; every other kind passes 0.
        StreamMuxerRequest request{key, packs.get(), streams, angle_number_, 0};
        if (key.kind == PlanStreamType::kVideo) request.video_buffer_size = VideoBufferSize();
        RequireMuxObjectFactory().AddStreamMuxer(muxers, request);
    }
}

CCellNode& CVNode::AppendCell() {
    DebugLog('<', "  Appending New CNode:\n");
    CCellNode& cell = cells_.emplace_back();
    cell.SetOwner(this);
    return cell;
}

uint32_t CVNode::VOBUCount() const {
    uint32_t count = 0;
    for (const CCellNode& cell : cells_) count += cell.VOBUCount();
    return count;
}

uint32_t CVNode::PackCount() const {
    uint32_t count = 0;
    for (const CCellNode& cell : cells_) count += cell.PackCount();
    return count;
}

uint32_t CVNode::VideoBufferSize() const {
    // The large buffer needs both owners present and the set's AssetCompliance equal to 3.
    // Otherwise the normal buffer is used.
    const bool large = owner_ && owner_->Owner() && owner_->Owner()->AssetCompliance() == 3;
    return large ? kLargeVideoBufferSize : kVideoBufferSize;
}

std::vector<ProgramStream*> CVNode::MuxerStreams() {
    std::vector<ProgramStream*> streams;
    // For a seamless block, the first VOB of the block just before it in the set comes before this
    // VOB. The muxers can then continue from its state. A first block or an empty previous block
    // adds nothing.
    if (owner_ && owner_->IsSeamless() && owner_->Owner()) {
        const size_t position = owner_->GetIterator();
        if (position > 0) {
            const CBlockNode& before = owner_->Owner()->Blocks()[position - 1];
            if (!before.VOBs().empty()) streams.push_back(&*before.VOBs().front());
        }
    }
    streams.push_back(this);
    return streams;
}

void CVNode::Dump(std::ostream& stream) const {
    const std::string pad(8, ' ');
    stream << pad << "##VNODE" << std::endl;
    stream << pad << "PlayTime:      " << play_time_ / kTicksPer90kHz << '\n';
    stream << pad << "LBN:           " << FirstLBN() << '\n';
    stream << pad << "VOBID:         " << ID() << '\n';
    stream << pad << "TimeOffset:    " << time_offset_ << '\n';
    stream << pad << "AudioBound:    " << static_cast<int>(audio_bound_) << '\n';
    stream << pad << "AngleNumber:   " << static_cast<int>(angle_number_) << '\n';
    const std::string gap_pad(10, ' ');
    for (const AudioGap& gap : audio_gaps_) {
        stream << gap_pad << "##AUDIOGAP\n";
        stream << gap_pad << "Gap1Start:    " << gap.Gap1Start / kTicksPer90kHz << '\n';
        stream << gap_pad << "Gap1Duration: " << gap.Gap1Duration / kTicksPer90kHz << '\n';
        stream << gap_pad << "Gap2Start:    " << gap.Gap2Start / kTicksPer90kHz << '\n';
        stream << gap_pad << "Gap2Duration: " << gap.Gap2Duration / kTicksPer90kHz << '\n';
    }
    for (const CCellNode& cell : cells_) cell.Dump(stream);
}

}  // namespace lumora
