// Plans the pictures of one video track of a VOB into the VOB's video access-unit list.
#pragma once

#include <cstdint>

#include "planning/au_list_planner.h"
#include "planning/video_au_list.h"

namespace lumora {

/// Puts every picture of a video track on the field grid that starts at the first picture,
/// holds each picture to the video buffer and completes the list when the track ends.
class VideoAUPlanner : public AUListPlanner {
  public:
    /// Stores a new video list under {Video, 0} and reads the first picture and the stream's
    /// parameters; "VideoAUPlanner: No video params?" when the track is not video.
    VideoAUPlanner(AUListMap& lists, AUTrackSource& source, int64_t field_period, AUPlanVOB& vob);

    uint32_t Plan(uint32_t count) override;
    /// The current picture's time over the VOB's play time.
    double Progress() const override;

    /// The list being filled.
    const VideoAUList& List() const { return *list_; }

  private:
    void PlanOne();

    bool done_ = false;
    bool frame_only_ = false;
    AUTrackSource& source_;
    AUPlanVOB& vob_;
    int64_t first_time_ = 0;
    int64_t aligned_start_ = 0;
    int64_t field_period_;
    int64_t play_time_ = 0;
    VideoAURecord record_;
    VideoAUList* list_ = nullptr;
};

/// Plans the whole track in batches of 20 pictures, reporting progress between batches.
void PlanVideoAUs(AUListMap& lists, AUTrackSource& source, int64_t field_period, AUPlanVOB& vob,
                  const ProgressRange& progress);

}  // namespace lumora
