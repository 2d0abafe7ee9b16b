// Plans the subpicture units of one subpicture track of a VOB on the video's frame grid.
#pragma once

#include <cstdint>

#include "planning/au_list_planner.h"
#include "planning/spu_au_list.h"

namespace lumora {

/// The start of a VOB's video for the streams timed against it: the decode time of the first
/// picture, one field period earlier when the list does not start with a top field.
/// "There must be video in every PGC." when the VOB has no video list or it holds no picture.
int64_t VideoStartOf(const AUListMap& lists, int64_t field_period);

/// Puts every subpicture unit of a track on the grid of video frames from the video start and
/// refuses units whose planned intervals overlap.
class SPUAUPlanner : public AUListPlanner {
  public:
    /// Stores a new subpicture list under {SPU, stream number}.
    SPUAUPlanner(AUListMap& lists, AUTrackSource& source, int64_t field_period,
                 uint32_t stream_number, AUPlanVOB& vob);

    uint32_t Plan(uint32_t count) override;
    /// The last unit's start over the VOB's play time.
    double Progress() const override;

  private:
    void PlanOne();

    bool done_ = false;
    AUTrackSource& source_;
    AUPlanVOB& vob_;
    AUListMap& lists_;
    bool has_video_start_ = false;
    int64_t video_start_ = 0;
    int64_t frame_period_;
    int64_t play_time_;
    SPUAURecord record_;
    SPUAUList* list_ = nullptr;
};

/// Plans the whole track in batches of 20 units, reporting progress between batches.
void PlanSubpictureAUs(AUListMap& lists, AUTrackSource& source, int64_t field_period,
                       uint32_t stream_number, AUPlanVOB& vob, const ProgressRange& progress);

}  // namespace lumora
