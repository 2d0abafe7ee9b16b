// Dividing every cell of a domain into VOBUs: GOP grouping, null-video fill and sequence ends.
#pragma once

#include <cstdint>
#include <string>

#include "planning/pgc_time.h"

namespace lumora {

class CCellNode;
class CVNode;
class VOBSNode;

/// The user name of the program chain that plays the VOB's start.
std::string PGCNameOfVOB(const CVNode& vob);
/// The location of the cell's start in the program chain that plays it.
PGCTime ConvertCellStartToPGCTime(const CCellNode& cell);

/// Walks the cells of one VOB twice: the first walk groups each cell's GOPs into VOBUs, the
/// second marks the sequence ends and refuses cells that do not start with video.
class VOBUCellPlanner {
  public:
    /// Null-video unit of 525/60 video: 26 fields.
    static constexpr int64_t kNTSCNullUnit = 11711700;
    /// Null-video unit of 625/50 video: 22 fields.
    static constexpr int64_t kPALNullUnit = 11880000;

    /// Positions the planner at the VOB's first cell of the first walk; asset compliance 2
    /// selects the long VOBU limits.
    void Start(CVNode& vob, int32_t asset_compliance);
    /// Processes up to count cells and answers how many; 0 ends the walk.
    uint32_t Step(uint32_t count);
    /// Appends the cell's VOBUs from its GOPs and null-video stretches.
    void GroupCellGOPs(CCellNode& cell);
    /// Sets the video play times and sequence ends of the cell's VOBUs.
    void CheckCellVOBUs(CCellNode& cell);

  private:
    CVNode* vob_ = nullptr;
    int32_t asset_compliance_ = 0;
    uint32_t phase_ = 1;
    uint32_t cell_index_ = 0;
};

/// Divides every cell of the domain's VOB set into VOBUs.
void PlanVOBUs(VOBSNode& vobs);

}  // namespace lumora
