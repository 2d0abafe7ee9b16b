// Stage 7 of planning a domain: cuts every program chain into programs and cells, collects the
// part of every stream that plays in each cell and groups the cells into blocks of VOBs.
#pragma once

#include <cstdint>
#include <map>

#include "planning/block_plan.h"
#include "planning/grid_aligner.h"
#include "runtime/progress.h"

namespace lumora {

class AVTree;
class NavNode;
class VOBSNode;

/// Builds a domain's block plan from the authoring script; one object serves one domain.
class BlockPlanner {
  public:
    BlockPlanner() = default;
    BlockPlanner(const BlockPlanner&) = delete;
    BlockPlanner& operator=(const BlockPlanner&) = delete;
    ~BlockPlanner();

    /// Plans the program chains of the navigation plan into the collection and appends their
    /// program nodes; the VOB set is not used.
    void Run(AVTree* tree, NavNode& nav, VOBSNode& vobs, BlockPlanCollection& collection,
             const ProgressRange& progress);

  private:
    friend class BlockPlannerPGC;

    void ReportSegment();
    void FormBlocks();
    void BuildViews();

    AVTree* mAVTree = nullptr;
    BlockPlanCollection* mVCollection = nullptr;
    ProgressRange progress_;
    double progressValue_ = 0.0;
    std::map<int32_t, GridAligner> audioAligners_;
};

}  // namespace lumora
