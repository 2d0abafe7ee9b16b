// Plans a VOB's presentation-control units (one per VOBU) with the highlights of its highlight
// track, and its DIVX units.
#pragma once

#include <cstdint>
#include <vector>

#include "planning/au_list_planner.h"
#include "planning/pci_au_list.h"

namespace lumora {

/// The start and play time of one VOBU of a planned VOB.
struct VOBUTimes {
    int64_t start = 0;
    int64_t duration = 0;
};

/// One highlight read from a highlight track, on the video's frame grid.
struct HighlightRecord {
    int64_t time = 0;
    int64_t duration = 0;
    uint32_t value = 0;
};

/// Gives every VOBU record the highlight showing at its start or beginning in it: kind 1 in the
/// VOBU in which the highlight begins, kind 2 in the later VOBUs it still covers, 0 (duration 0)
/// where none shows. Two highlights in one VOBU, one beginning before the first VOBU or one that
/// no VOBU takes fail with the planning error "HLI buffer overflow." located at the highlight.
void AssignHighlightsToVOBUs(std::vector<PCIAURecord>& vobus,
                             const std::vector<HighlightRecord>& highlights, const AUPlanVOB& vob);
/// The name the VOBU planning calls the highlight assignment by.
inline void AssignHighlightStatus(std::vector<PCIAURecord>& entries,
                                  const std::vector<HighlightRecord>& units, const AUPlanVOB& vob) {
    AssignHighlightsToVOBUs(entries, units, vob);
}

/// Reads the whole highlight track onto the frame grid from the video start and stores the
/// VOB's presentation-control list under {NAV, 0}, one unit per VOBU carrying its highlight.
void PlanHighlightAUs(AUListMap& lists, int64_t field_period, int64_t video_start,
                      const std::vector<VOBUTimes>& vobus, AUTrackSource& source, AUPlanVOB& vob,
                      const ProgressRange& progress);

/// Stores the VOB's presentation-control list under {NAV, 0}: one unit per VOBU, no highlight.
void PlanPCIAUs(AUListMap& lists, int64_t field_period, const std::vector<VOBUTimes>& vobus);

/// Stores a DIVX list under {DIVX, 0} with one unit for every interval-th picture of the VOB's
/// video list (from the first); nothing without a video list or with an interval of 0.
void PlanDIVXAUs(AUListMap& lists, uint32_t interval);

}  // namespace lumora
