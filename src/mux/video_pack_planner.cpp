#include "mux/video_pack_planner.h"

#include <algorithm>

namespace lumora {
namespace {

constexpr uint32_t kPlainHeader = 23;
constexpr uint32_t kBufferField = 3;
constexpr uint32_t kTimeStamps = 10;

}  // namespace

std::unique_ptr<ChunkPlan> VideoChunkPlan::Clone() const {
    return std::make_unique<VideoChunkPlan>(*this);
}

// Time stamps cost 10 bytes: a pack takes them only when the I picture's start still fits after
// paying for them; otherwise the pack stays 10 bytes short so the I picture starts the next one.
void VideoChunkPlan::Plan(const ProgramStreamEntry& leaf, AUByteIterator& cursor,
                          uint32_t maximum) {
    PackFrame frame;
    frame.cursor = &cursor;
    frame.time_limit = leaf.StopTime();
    const bool first_pack = cursor.GetOffset() == 0 && cursor.Iterator().Index() == 0;
    frame.header_size = kPlainHeader + (first_pack ? kBufferField : 0);
    frame.au_budget = std::min(maximum, kPackBytes - frame.header_size);
    PlanPack(frame);
    if (!HasPTS()) return;
    frame.header_size += kTimeStamps;
    frame.au_budget = std::min(maximum, kPackBytes - frame.header_size);
    PlanPack(frame);
    if (HasPTS()) return;
    frame.header_size -= kTimeStamps;
    frame.au_budget = std::min(maximum, kPackBytes - kTimeStamps - frame.header_size);
    PlanPack(frame);
}

bool VideoChunkPlan::AddAUData(PackFrame& frame, uint32_t n) {
    const AUIterator& au = frame.cursor->Iterator();
    const int64_t to_frame_start = int64_t{au.FrameStartOffset()} - frame.cursor->GetOffset();
    const bool picture_starts = to_frame_start >= 0 && to_frame_start < int64_t{n};
    if (picture_starts && au.PictureCodingType() == 1 && !HasPTS()) {
        // Time stamps belong to the first picture that starts in the packet: after another
        // picture's start, the I picture waits for the next pack.
        if (FrameStartCount() > 0) return false;
        SetPTS(au.PTS());
        SetDTS(au.Time());
    }
    return ChunkPlan::AddAUData(frame, n);
}

VideoPackPlanner::VideoPackPlanner(PackListMap& map, ProgramStream* program_stream,
                                   const AUList& au_list, const LeafIterator& leaves)
    : PackPlannerBase(map, program_stream, au_list, leaves, std::make_unique<VideoChunkPlan>(), 0) {
}

uint32_t VideoPackPlanner::PlanPacks(uint32_t n) {
    return PlanTimeLed(n, false, false);
}

}  // namespace lumora
