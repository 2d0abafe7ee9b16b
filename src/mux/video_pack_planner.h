// Pack planning of MPEG video: time stamps only where an I picture begins, never past the VOBU.
#pragma once

#include <memory>

#include "mux/chunk_plan.h"
#include "mux/pack_list_planner.h"

namespace lumora {

/// The layout of a video pack.
class VideoChunkPlan : public ChunkPlan {
  public:
    std::unique_ptr<ChunkPlan> Clone() const override;
    void Plan(const ProgramStreamEntry& leaf, AUByteIterator& cursor, uint32_t maximum) override;
    bool AddAUData(PackFrame& frame, uint32_t n) override;
};

/// Cuts a video stream with the time-led loop.
class VideoPackPlanner : public PackPlannerBase {
  public:
    VideoPackPlanner(PackListMap& map, ProgramStream* program_stream, const AUList& au_list,
                     const LeafIterator& leaves);
    uint32_t PlanPacks(uint32_t n) override;
};

}  // namespace lumora
