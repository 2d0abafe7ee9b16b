// Stage 8 of planning a domain: turns the block plan into block, VOB and cell nodes and writes
// the cell references of the domain's program chains.
#pragma once

#include <cstdint>
#include <vector>

#include "planning/block_plan.h"

namespace lumora {

class CBlockNode;
class CVNode;
class CVolumePlan;
class NavNode;
class VOBSNode;

/// Makes the plan nodes of one domain from its block plan.
class VobPlanner {
  public:
    /// The planner of the build's volume plan.
    explicit VobPlanner(CVolumePlan& plan);
    VobPlanner(const VobPlanner&) = delete;
    VobPlanner& operator=(const VobPlanner&) = delete;
    ~VobPlanner() = default;

    /// Plans the collection's blocks into the VOB set, then the cell references into the
    /// navigation plan's program nodes.
    void Run(BlockPlanCollection& collection, VOBSNode& vobs, NavNode& nav);

    /// The plan's identifier of the collection's VOB (1-based), as the last run mapped it.
    uint16_t MappedVOBID(int32_t collectionVOB) const;

  private:
    void PlanBlocks();
    void FillCells(CVNode& vob, const VOBRecord& record);
    void WriteCellReferences();

    CVolumePlan& volumePlan_;
    BlockPlanCollection* collection_ = nullptr;
    VOBSNode* vobs_ = nullptr;
    NavNode* nav_ = nullptr;
    int64_t runningTime_ = 0;
    uint16_t nextVOBID_ = 1;
    std::vector<uint16_t> vobIDMap_;
};

/// Same play time, cells (play time and flags) and equal elementary-stream plans.
bool IdenticalVOBs(const CVNode& a, const CVNode& b);
/// Same type and pairwise identical VOBs.
bool IdenticalBlocks(const CBlockNode& a, const CBlockNode& b);

}  // namespace lumora
