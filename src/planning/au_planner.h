// Incremental access-unit planning of one VOB: every stream's planner made up front, a given
// number of access units planned per call across them.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "planning/au_list_planner.h"
#include "planning/au_passes.h"
#include "planning/stream_key.h"

namespace lumora {

class CVNode;

/// The AU period of a stream kind used for estimates: video 900900, AC-3 864000, MPEG audio
/// 648000, linear PCM 45000, DTS 288000 ticks; 0 for kinds planned without one.
int64_t EstimatePeriod(PlanStreamType kind);

/// The planners of every video, audio and subpicture track of a VOB, keyed by stream key.
class AUPlanner {
  public:
    /// Makes the planners in track order; "There must be video in every PGC." when the VOB's
    /// plan has no video track.
    AUPlanner(CVNode& vob, int64_t field_period);
    AUPlanner(const AUPlanner&) = delete;
    AUPlanner& operator=(const AUPlanner&) = delete;

    /// Plans at most count AUs, giving what is left to each stream in key order; the number
    /// planned, 0 once every stream has ended.
    uint32_t Plan(uint32_t count);
    /// The number of AUs the VOB is expected to hold: its play time over each stream's period.
    uint64_t EstimatedAUCount() const;

  private:
    VOBNodePlanTarget target_;
    int64_t play_time_;
    std::vector<std::unique_ptr<TrackReaderSource>> sources_;
    std::map<StreamKey, std::unique_ptr<AUListPlanner>, StreamKeyLess> planners_;
};

}  // namespace lumora
