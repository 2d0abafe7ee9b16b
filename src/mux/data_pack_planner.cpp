/*
 * Chunk layouts and pack planners for subpicture, real-time information, highlight, navigation,
 * DIVX and program-end packs. UnitChunkPlan cuts a unit across packs and stamps the unit's first
 * pack. WholeAUChunkPlan starts a pack at an AU's first byte and takes at most that AU. Each
 * planner pairs one layout with a PackPlannerBase strategy: PlanOnePerLeaf for highlights and
 * navigation, and PlanTimeLed with flags (false, false) for subpictures, (false, true) for
 * real-time information and (true, false) for DIVX and the program end.
 */
#include "mux/data_pack_planner.h"

#include <algorithm>
#include <limits>

#include "runtime/assertion.h"

namespace lumora {
namespace {

// Header sizes in bytes: the plain header, the P-STD buffer field added to a stream's first unit,
// and a PTS field.
constexpr uint32_t kPlainHeader = 23;
constexpr uint32_t kBufferField = 3;
constexpr uint32_t kPTSField = 5;

}  // namespace

// The pack takes no byte of a unit presented later, so a unit's last pack ends with padding
// rather than the next unit's start.
void UnitChunkPlan::Plan(const ProgramStreamEntry&, AUByteIterator& cursor, uint32_t maximum) {
    const AUIterator& au = cursor.Iterator();
    const bool unit_start = cursor.GetOffset() == 0;
    const int64_t presented = au.PTS();
    PackFrame frame;
    frame.cursor = &cursor;
    // Stops before any AU presented later; AUs that share this PTS may still join the pack.
    frame.time_limit = presented + 1;
    frame.header_size = kPlainHeader;
    // Only a pack that starts a unit carries a PTS, and the first unit also carries the buffer
    // field. E.g. an SPU unit's first pack has 23 + 3 + 5 header bytes and 1 private byte, leaving
    // 2016; a continuation pack leaves 2024.
    if (unit_start) frame.header_size += (au.Index() == 0 ? kBufferField : 0) + kPTSField;
    frame.private_header_size = private_header_size_;
    frame.au_budget = std::min(maximum, kPackBytes - frame.header_size - frame.private_header_size);
    PlanPack(frame);
    // Set after PlanPack, because PlanPack resets the stamps.
    if (unit_start) SetPTS(presented);
}

// Clones copy the whole layout, chunks and stamps included.
std::unique_ptr<ChunkPlan> SPUChunkPlan::Clone() const {
    return std::make_unique<SPUChunkPlan>(*this);
}

std::unique_ptr<ChunkPlan> RTIChunkPlan::Clone() const {
    return std::make_unique<RTIChunkPlan>(*this);
}

void WholeAUChunkPlan::Plan(const ProgramStreamEntry& leaf, AUByteIterator& cursor,
                            uint32_t maximum) {
    // The pack must start at the AU's first byte.
    if (cursor.GetOffset() != 0) RequireFailed("auit.GetOffset() == 0", __FILE__, __LINE__);
    PackFrame frame;
    frame.cursor = &cursor;
    // Bounded by the leaf's stop time, or else unlimited.
    frame.time_limit = until_leaf_end_ ? leaf.StopTime() : std::numeric_limits<int64_t>::max();
    frame.header_size = header_size_;
    frame.private_header_size = private_header_size_;
    // The budget is the AU's size or maximum, whichever is smaller. E.g. for NAV, 44 + 1 header
    // bytes and a 1000-byte AU leave 1003 bytes, laid out as a padding chunk.
    frame.au_budget = std::min(maximum, cursor.Iterator().Bytes());
    PlanPack(frame);
}

std::unique_ptr<ChunkPlan> HLIChunkPlan::Clone() const {
    return std::make_unique<HLIChunkPlan>(*this);
}

std::unique_ptr<ChunkPlan> NAVChunkPlan::Clone() const {
    return std::make_unique<NAVChunkPlan>(*this);
}

std::unique_ptr<ChunkPlan> DIVXChunkPlan::Clone() const {
    return std::make_unique<DIVXChunkPlan>(*this);
}

std::unique_ptr<ChunkPlan> ProgramEndChunkPlan::Clone() const {
    return std::make_unique<ProgramEndChunkPlan>(*this);
}

SPUPackPlanner::SPUPackPlanner(PackListMap& map, ProgramStream* program_stream,
                               const AUList& au_list, const LeafIterator& leaves,
                               uint32_t stream_index)
    : PackPlannerBase(map, program_stream, au_list, leaves, std::make_unique<SPUChunkPlan>(),
                      stream_index) {}

uint32_t SPUPackPlanner::PlanPacks(uint32_t n) {
    return PlanTimeLed(n, false, false);
}

RTIPackPlanner::RTIPackPlanner(PackListMap& map, ProgramStream* program_stream,
                               const AUList& au_list, const LeafIterator& leaves,
                               uint32_t stream_index)
    : PackPlannerBase(map, program_stream, au_list, leaves, std::make_unique<RTIChunkPlan>(),
                      stream_index) {}

uint32_t RTIPackPlanner::PlanPacks(uint32_t n) {
    // Subpictures and real-time information differ only in PlanTimeLed's second flag.
    return PlanTimeLed(n, false, true);
}

// Highlights use a single stream, index 0.
HLIPackPlanner::HLIPackPlanner(PackListMap& map, ProgramStream* program_stream,
                               const AUList& au_list, const LeafIterator& leaves)
    : PackPlannerBase(map, program_stream, au_list, leaves, std::make_unique<HLIChunkPlan>(), 0) {}

uint32_t HLIPackPlanner::PlanPacks(uint32_t n) {
    // Highlights and navigation share the one-pack-per-leaf strategy.
    return PlanOnePerLeaf(n);
}

NAVPackPlanner::NAVPackPlanner(PackListMap& map, ProgramStream* program_stream,
                               const AUList& au_list, const LeafIterator& leaves)
    : PackPlannerBase(map, program_stream, au_list, leaves, std::make_unique<NAVChunkPlan>(), 0) {}

uint32_t NAVPackPlanner::PlanPacks(uint32_t n) {
    return PlanOnePerLeaf(n);
}

DIVXPackPlanner::DIVXPackPlanner(PackListMap& map, ProgramStream* program_stream,
                                 const AUList& au_list, const LeafIterator& leaves)
    : PackPlannerBase(map, program_stream, au_list, leaves, std::make_unique<DIVXChunkPlan>(), 0) {}

uint32_t DIVXPackPlanner::PlanPacks(uint32_t n) {
    // DIVX data and the program end share the same PlanTimeLed flags.
    return PlanTimeLed(n, true, false);
}

ProgramEndPackPlanner::ProgramEndPackPlanner(PackListMap& map, ProgramStream* program_stream,
                                             const AUList& au_list, const LeafIterator& leaves)
    : PackPlannerBase(map, program_stream, au_list, leaves, std::make_unique<ProgramEndChunkPlan>(),
                      0) {}

uint32_t ProgramEndPackPlanner::PlanPacks(uint32_t n) {
    return PlanTimeLed(n, true, false);
}

}  // namespace lumora
