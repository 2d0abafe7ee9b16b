// Pack planning of the audio streams of a DVD-Audio object: linear PCM and MLP.
#pragma once

#include <cstdint>
#include <memory>

#include "mux/chunk_plan.h"
#include "mux/pack_list_planner.h"
#include "records/pcm_coding_mode.h"

namespace lumora {

/// The layout of a DVD-Audio LPCM pack: whole sample units, never past the leaf's end.
class AOChunkPlan : public ChunkPlan {
  public:
    std::unique_ptr<ChunkPlan> Clone() const override;
    void Plan(const ProgramStreamEntry& leaf, AUByteIterator& cursor, uint32_t maximum) override;
    bool AddAUData(PackFrame& frame, uint32_t n) override;
};

/// The layout of an MLP pack: a PTS and a DTS where an AU's frame begins.
class MLPChunkPlan : public ChunkPlan {
  public:
    std::unique_ptr<ChunkPlan> Clone() const override;
    void Plan(const ProgramStreamEntry& leaf, AUByteIterator& cursor, uint32_t maximum) override;
    bool AddAUData(PackFrame& frame, uint32_t n) override;
};

/// The bytes of one DVD-Audio LPCM sample unit (two samples of every channel of both groups).
uint32_t AOPCMUnitBytes(const PCMCodingMode& mode);

/// Cuts a DVD-Audio LPCM stream with the time-led loop, the whole stream in one call.
class AOPCMPackPlanner : public PackPlannerBase {
  public:
    AOPCMPackPlanner(PackListMap& map, ProgramStream* program_stream, const AUList& au_list,
                     const LeafIterator& leaves, uint32_t stream_index);
    uint32_t PlanPacks(uint32_t n) override;
};

/// Cuts an MLP stream with the time-led loop, the whole stream in one call.
class MLPPackPlanner : public PackPlannerBase {
  public:
    MLPPackPlanner(PackListMap& map, ProgramStream* program_stream, const AUList& au_list,
                   const LeafIterator& leaves);
    uint32_t PlanPacks(uint32_t n) override;
};

}  // namespace lumora
