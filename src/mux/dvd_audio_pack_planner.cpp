/*
 * Plans how the packs of a DVD-Audio object's LPCM and MLP streams are filled. Each chunk plan
 * first tries a pack with the larger timestamped header, and only when that attempt set no PTS
 * plans it again with the plain 23-byte header, which leaves more room for data. LPCM budgets are
 * cut to whole sample units from AOPCMUnitBytes and take a PTS where an AU starts; MLP takes a PTS
 * and a DTS where an AU's frame starts inside the added data. Both planners run the base's
 * time-led loop.
 */
#include "mux/dvd_audio_pack_planner.h"

#include <algorithm>

#include "runtime/errors.h"

namespace lumora {
namespace {

constexpr uint32_t kPlainHeader = 23;
constexpr uint32_t kAOHeaderWithPTS = 28;
constexpr uint32_t kMLPHeaderWithStamps = 33;
// The system header (18 bytes) and the decoder-buffer field (3) of the stream's first pack.
constexpr uint32_t kFirstPackExtra = 21;
constexpr uint32_t kAOPrivateHeader = 14;
constexpr uint32_t kMLPPrivateHeader = 10;

bool IsFirstPack(const AUByteIterator& cursor) {
    // Only the stream's very first pack, at offset 0 of AU 0, carries the extra first-pack bytes.
    return cursor.GetOffset() == 0 && cursor.Iterator().Index() == 0;
}

uint32_t BytesPerChannel(uint32_t bits) {
    // Two samples of 16 bits take 4 bytes, of 20 bits 5 and of 24 bits 6; any other width counts
    // as 4.
    return 4 + (bits == 20 ? 1 : 0) + (bits == 24 ? 2 : 0);
}

uint32_t WholeUnits(uint32_t bytes, uint32_t unit) {
    // Rounds down to a multiple of unit: 1985 with a 12-byte unit gives 1980.
    return bytes - bytes % unit;
}

}  // namespace

uint32_t AOPCMUnitBytes(const PCMCodingMode& mode) {
    uint32_t unit = uint32_t{mode.Channels(1)} * BytesPerChannel(mode.BitsPerSample(1));
    if (mode.GroupCount() == 2) {
        // A faster first group contributes two of its units per unit of the second. Two 24-bit
        // channels (12 bytes) at 96 kHz with four 16-bit channels (16 bytes) at 48 kHz give 12 × 2
        // + 16 = 40 bytes.
        if (mode.SamplingRate(1) > mode.SamplingRate(2)) unit *= 2;
        unit += uint32_t{mode.Channels(2)} * BytesPerChannel(mode.BitsPerSample(2));
    }
    // Refused here so that WholeUnits never divides by a zero unit.
    if (unit == 0) ThrowError("Unknown audio type.");
    return unit;
}

std::unique_ptr<ChunkPlan> AOChunkPlan::Clone() const {
    return std::make_unique<AOChunkPlan>(*this);
}

void AOChunkPlan::Plan(const ProgramStreamEntry& leaf, AUByteIterator& cursor, uint32_t maximum) {
    const uint32_t unit = AOPCMUnitBytes(cursor.Iterator().List()->CodingMode());
    PackFrame frame;
    frame.cursor = &cursor;
    frame.time_limit = leaf.StopTime();
    // For a 2048-byte pack, a later pack leaves 2048 - 28 - 14 = 2006 bytes, cut to 2004 with a
    // 12-byte unit; the first pack loses 21 more, 1985, cut to 1980.
    frame.header_size = kAOHeaderWithPTS + (IsFirstPack(cursor) ? kFirstPackExtra : 0);
    frame.private_header_size = kAOPrivateHeader;
    frame.au_budget =
        WholeUnits(std::min(maximum, kPackBytes - frame.header_size - kAOPrivateHeader), unit);
    PlanPack(frame);
    // A PTS from the first attempt keeps that layout; otherwise the pack is planned again with the
    // plain header's larger budget.
    if (HasPTS()) return;
    frame.header_size = kPlainHeader;
    frame.au_budget =
        WholeUnits(std::min(maximum, kPackBytes - kPlainHeader - kAOPrivateHeader), unit);
    PlanPack(frame);
}

bool AOChunkPlan::AddAUData(PackFrame& frame, uint32_t n) {
    // Only data that begins an AU sets the PTS, taken from that AU.
    if (frame.cursor->GetOffset() == 0) SetPTS(frame.cursor->Iterator().PTS());
    return ChunkPlan::AddAUData(frame, n);
}

std::unique_ptr<ChunkPlan> MLPChunkPlan::Clone() const {
    return std::make_unique<MLPChunkPlan>(*this);
}

void MLPChunkPlan::Plan(const ProgramStreamEntry& leaf, AUByteIterator& cursor, uint32_t maximum) {
    PackFrame frame;
    frame.cursor = &cursor;
    frame.time_limit = leaf.StopTime();
    frame.header_size = kMLPHeaderWithStamps + (IsFirstPack(cursor) ? kFirstPackExtra : 0);
    frame.private_header_size = kMLPPrivateHeader;
    // MLP budgets are not rounded to units.
    frame.au_budget = std::min(maximum, kPackBytes - frame.header_size - kMLPPrivateHeader);
    PlanPack(frame);
    if (HasPTS()) return;
    frame.header_size = kPlainHeader;
    frame.au_budget = std::min(maximum, kPackBytes - kPlainHeader - kMLPPrivateHeader);
    PlanPack(frame);
}

bool MLPChunkPlan::AddAUData(PackFrame& frame, uint32_t n) {
    const AUIterator& au = frame.cursor->Iterator();
    // The frame starts in this chunk when the distance lies in [0, n): a frame start of 8 at
    // offset 0 with n of 100 qualifies. Only the first such start in a pack sets the stamps.
    const int64_t to_frame_start = int64_t{au.FrameStartOffset()} - frame.cursor->GetOffset();
    if (to_frame_start >= 0 && to_frame_start < int64_t{n} && !HasPTS()) {
        SetPTS(au.PTS());
        SetDTS(au.Time());
    }
    return ChunkPlan::AddAUData(frame, n);
}

AOPCMPackPlanner::AOPCMPackPlanner(PackListMap& map, ProgramStream* program_stream,
                                   const AUList& au_list, const LeafIterator& leaves,
                                   uint32_t stream_index)
    : PackPlannerBase(map, program_stream, au_list, leaves, std::make_unique<AOChunkPlan>(),
                      stream_index) {}

uint32_t AOPCMPackPlanner::PlanPacks(uint32_t n) {
    return PlanTimeLed(n, false, true);
}

MLPPackPlanner::MLPPackPlanner(PackListMap& map, ProgramStream* program_stream,
                               const AUList& au_list, const LeafIterator& leaves)
    : PackPlannerBase(map, program_stream, au_list, leaves, std::make_unique<MLPChunkPlan>(), 0) {}

uint32_t MLPPackPlanner::PlanPacks(uint32_t n) {
    return PlanTimeLed(n, false, true);
}

}  // namespace lumora
