/*
 * Plans how the frames of a DVD-Video audio stream fill packs. AudioChunkPlan sizes a pack first
 * with a PTS header and, when no frame begins in it, again with the plain header. PlanAudioPack
 * lays one pack at the byte cursor and picks the leaf that holds the end of its last frame. When a
 * pack would carry no PTS, the previous pack is taken back and shortened so that a frame begins in
 * the current one. AudioPackPlanner loops over the stream, and each kind sets the per-pack budget.
 */
#include "mux/audio_pack_planner.h"

#include <algorithm>
#include <array>

#include "runtime/assertion.h"
#include "runtime/errors.h"

namespace lumora {
namespace {

// Header bytes of a pack without a PTS.
constexpr uint32_t kPlainHeader = 23;
// Header bytes of a pack with a PTS; the stream's first pack adds kBufferField.
constexpr uint32_t kHeaderWithPTS = 28;
constexpr uint32_t kBufferField = 3;
// Added to the PTS at the cursor to give a pack's time limit.
constexpr int64_t kTwoSeconds = 54000000;
// Deepest takeback recursion PlanAudioPack allows.
constexpr uint32_t kMaxDepth = 10;

// The pack at index 0 is the only one whose header carries the decoder-buffer field.
bool IsFirstPack(const AUByteIterator& cursor) {
    return cursor.GetOffset() == 0 && cursor.Iterator().Index() == 0;
}

// Reaching the beginning without finding the entry fails an assertion.
void StepBackTo(LeafIterator& leaf_it, const ProgramStreamEntry* entry) {
    while (&*leaf_it != entry) {
        if (leaf_it.IsBegin()) RequireFailed("leaf of the taken-back pack", __FILE__, __LINE__);
        --leaf_it;
    }
}

// Takes the list's last pack back: its leaf loses the pack and the cursor returns to its start.
PackRecord TakeBackLastPack(AUByteIterator& cursor, PackList& list, LeafIterator& leaf_it) {
    // RemoveLast hands back the pack's record, so its byte count and leaf are known.
    const PackRecord previous = list.RemoveLast();
    AddPackCount(*previous.entry, -1);
    cursor.Retreat(previous.au_bytes);
    StepBackTo(leaf_it, previous.entry);
    return previous;
}

// The part of a pack of size bytes before the frame in which the following pack began at
// offset o (0 when the frame began before the pack).
uint32_t BytesBeforeFrame(uint32_t size, uint32_t o) {
    // E.g. a previous pack of 2000 bytes whose following pack began 500 bytes into a frame gives
    // 1500; if o is 2000 or more, the result is 0.
    return o >= size ? 0 : size - o;
}

}  // namespace

void AudioChunkPlan::Plan(const ProgramStreamEntry&, AUByteIterator& cursor, uint32_t maximum) {
    PackFrame frame;
    frame.cursor = &cursor;
    frame.time_limit = cursor.Iterator().PTS() + kTwoSeconds;
    // First try: the PTS header, plus 3 bytes for the buffer field on the stream's very first
    // pack.
    frame.header_size = kHeaderWithPTS + (IsFirstPack(cursor) ? kBufferField : 0);
    frame.private_header_size = PrivateHeaderSize();
    // The budget is the smaller of the caller's maximum and what kPackBytes leaves after both
    // headers.
    frame.au_budget = std::min(maximum, kPackBytes - frame.header_size - frame.private_header_size);
    PlanPack(frame);
    // If a frame began in the pack, the PTS layout stands. Otherwise the pack is planned again
    // with the plain header, which frees 5 bytes for data.
    if (HasPTS()) return;
    frame.header_size = kPlainHeader;
    frame.au_budget = std::min(maximum, kPackBytes - kPlainHeader - frame.private_header_size);
    PlanPack(frame);
}

bool AudioChunkPlan::AddAUData(PackFrame& frame, uint32_t n) {
    // Data added at offset 0 starts a frame, so the pack takes that frame's PTS; this is what
    // HasPTS later reports.
    if (frame.cursor->GetOffset() == 0) SetPTS(frame.cursor->Iterator().PTS());
    return ChunkPlan::AddAUData(frame, n);
}

std::unique_ptr<ChunkPlan> AC3ChunkPlan::Clone() const {
    return std::make_unique<AC3ChunkPlan>(*this);
}

std::unique_ptr<ChunkPlan> MPAChunkPlan::Clone() const {
    return std::make_unique<MPAChunkPlan>(*this);
}

std::unique_ptr<ChunkPlan> PCMChunkPlan::Clone() const {
    return std::make_unique<PCMChunkPlan>(*this);
}

std::unique_ptr<ChunkPlan> DTSChunkPlan::Clone() const {
    return std::make_unique<DTSChunkPlan>(*this);
}

uint32_t PCMUnitBytes(const AUList& au_list) {
    const PCMCodingMode& mode = au_list.CodingMode();
    // E.g. 2 channels of 16 bits give 2 × 16 / 4 = 8 bytes. A zero channel count or bit depth
    // gives 0 and raises.
    const uint32_t unit = uint32_t{mode.Channels(1)} * mode.BitsPerSample(1) / 4;
    if (unit == 0) ThrowError("Unknown audio type.");
    return unit;
}

int32_t PlanAudioPack(AUByteIterator& cursor, PackRecord& record, ChunkPlan& plan, PackList& list,
                      LeafIterator& leaf_it, int32_t depth) {
    const uint32_t o = cursor.GetOffset();
    record.entry = &*leaf_it;
    // record.au_bytes holds the budget on entry and the planned byte count after a PTS plan.
    plan.Plan(*record.entry, cursor, record.au_bytes);
    if (plan.HasPTS()) {
        if (plan.AUData() == 0) RequireFailed("data->mAUData", __FILE__, __LINE__);
        record.au_bytes = plan.AUData();
        // Stopping one byte short leaves the iterator on the pack's last frame, whose end time
        // picks the leaf; the final Advance then moves the cursor past the pack.
        cursor.Advance(record.au_bytes - 1);
        const AUIterator& last = cursor.Iterator();
        const int64_t end_time = last.PTS() + last.Duration();
        cursor.Advance(1);
        int32_t steps = 0;
        // The leaf moves back while the end time lies before its start, and forward while the end
        // time is at or past its stop, never beyond the last leaf; steps is the net move.
        while (end_time < (*leaf_it).StartTime() && !leaf_it.IsBegin()) {
            --leaf_it;
            --steps;
        }
        while (end_time >= (*leaf_it).StopTime()) {
            ++leaf_it;
            ++steps;
            if (leaf_it.IsEnd()) {
                --leaf_it;
                --steps;
                break;
            }
        }
        record.entry = &*leaf_it;
        return steps;
    }
    // Each takeback recurses once; going past 10 levels fails an assertion.
    if (!(uint32_t(depth) < kMaxDepth)) RequireFailed("recursionDepth < 10", __FILE__, __LINE__);
    // A pack with no frame start is not kept. Instead, the previous pack is replanned to end one
    // byte before the current frame begins, so the next pack holds that frame's start. E.g.
    // previous 2000, o 500: 1500, minus 1 gives 1499, and LPCM with 8-byte units rounds that down
    // to 1496.
    const PackRecord previous = TakeBackLastPack(cursor, list, leaf_it);
    uint32_t budget = BytesBeforeFrame(previous.au_bytes, o);
    if (budget > 1) --budget;
    if (list.AUs().StreamType() == PlanStreamType::kPCM) {
        budget -= budget % PCMUnitBytes(list.AUs());
    }
    record.au_bytes = budget;
    // The caller then appends the replanned previous pack; the declined pack is planned again on
    // the next loop.
    return PlanAudioPack(cursor, record, plan, list, leaf_it, depth + 1);
}

AudioPackPlanner::AudioPackPlanner(PackListMap& map, ProgramStream* program_stream,
                                   const AUList& au_list, const LeafIterator& leaves,
                                   std::unique_ptr<ChunkPlan> plan, uint32_t stream_index,
                                   uint32_t budget, bool to_end)
    : PackPlannerBase(map, program_stream, au_list, leaves, std::move(plan), stream_index),
      budget_(budget),
      to_end_(to_end) {}

// Returns 0 at once if the stream is already at its end. A to_end_ planner also returns 0 when it
// finishes; otherwise the count planned is returned.
uint32_t AudioPackPlanner::PlanPacks(uint32_t n) {
    if (cursor_.Iterator().AtEnd()) return 0;
    const bool frame_aligned_leaves = list_->AUs().StreamType() == PlanStreamType::kMPA;
    uint32_t planned = 0;
    while (to_end_ || planned < n) {
        const uint32_t o = cursor_.GetOffset();
        // The leaf of the last appended pack, or null before the first pack.
        const ProgramStreamEntry* previous_leaf =
            list_->PackCount() == 0 ? nullptr : list_->LeafRuns().back().value;
        // Each pack is offered the full budget again; PlanAudioPack may shorten it.
        record_.au_bytes = budget_;
        PlanAudioPack(cursor_, record_, *plan_, *list_, leaf_it_, 0);
        const bool new_leaf = previous_leaf != nullptr && record_.entry != previous_leaf;
        // Only MPEG audio moves a new leaf's first pack onto a frame start, and only when that
        // pack began mid-frame.
        if (frame_aligned_leaves && new_leaf && o != 0) StartNewLeafOnFrame(o);
        AppendRecord();
        ++planned;
        if (FinishedStream()) return to_end_ ? 0 : planned;
    }
    return planned;
}

// The pack just planned opens a new VOBU in the middle of a frame: the previous pack is planned
// again to end where that frame begins, so the new VOBU's first pack starts with the frame.
void AudioPackPlanner::StartNewLeafOnFrame(uint32_t offset) {
    // The cursor returns to the new pack's start, and the previous pack is replanned to end
    // exactly where the frame begins, with no byte taken off; the next pack then opens the leaf on
    // the frame.
    cursor_.Retreat(record_.au_bytes);
    const PackRecord previous = TakeBackLastPack(cursor_, *list_, leaf_it_);
    record_.au_bytes = BytesBeforeFrame(previous.au_bytes, offset);
    PlanAudioPack(cursor_, record_, *plan_, *list_, leaf_it_, 0);
}

AC3PackPlanner::AC3PackPlanner(PackListMap& map, ProgramStream* program_stream,
                               const AUList& au_list, const LeafIterator& leaves,
                               uint32_t stream_index)
    : AudioPackPlanner(map, program_stream, au_list, leaves, std::make_unique<AC3ChunkPlan>(),
                       stream_index, kPackBytes, false) {}

MPAPackPlanner::MPAPackPlanner(PackListMap& map, ProgramStream* program_stream,
                               const AUList& au_list, const LeafIterator& leaves,
                               uint32_t stream_index)
    : AudioPackPlanner(map, program_stream, au_list, leaves, std::make_unique<MPAChunkPlan>(),
                       stream_index, kPackBytes, true) {}

PCMPackPlanner::PCMPackPlanner(PackListMap& map, ProgramStream* program_stream,
                               const AUList& au_list, const LeafIterator& leaves,
                               uint32_t stream_index)
    : AudioPackPlanner(map, program_stream, au_list, leaves, std::make_unique<PCMChunkPlan>(),
                       stream_index, 0, true) {
    // E.g. a 12-byte unit gives 2010 − 2010 % 12 = 2004 bytes, i.e. 167 units.
    constexpr uint32_t kMostBytes = 2010;
    const uint32_t unit = PCMUnitBytes(au_list);
    SetBudget(kMostBytes - kMostBytes % unit);
}

DTSPackPlanner::DTSPackPlanner(PackListMap& map, ProgramStream* program_stream,
                               const AUList& au_list, const LeafIterator& leaves,
                               uint32_t stream_index)
    : AudioPackPlanner(map, program_stream, au_list, leaves, std::make_unique<DTSChunkPlan>(),
                       stream_index, 0, true) {
    constexpr std::array<uint32_t, 6> kFrameSizes = {251, 335, 503, 671, 1006, 2013};
    constexpr uint32_t kMostBytes = 2013;
    // An empty list keeps the budget of 0 and is not checked.
    if (au_list.Size() == 0) return;
    // Only the first frame's size is checked and used; e.g. 1006-byte frames give 2013 − 1 = 2012,
    // which is two frames.
    const uint32_t frame = au_list.Begin().Bytes();
    if (std::find(kFrameSizes.begin(), kFrameSizes.end(), frame) == kFrameSizes.end()) {
        ThrowError("Illegal DTS data rate.");
    }
    SetBudget(kMostBytes - kMostBytes % frame);
}

}  // namespace lumora
