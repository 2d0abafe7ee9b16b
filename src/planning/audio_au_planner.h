// Plans the frames of one audio track of a VOB as a perfectly regular stream.
#pragma once

#include <cstdint>

#include "planning/au_list_planner.h"
#include "planning/audio_au_list.h"

namespace lumora {

/// A time in units of the audio grid (1/49 tick) back in ticks, truncating.
inline int64_t DivideBy49(int64_t units) {
    return units / kAudioGridPerTick;
}

/// The frame period of a track format in audio grid units: linear PCM 2205000, AC-3 42336000,
/// MPEG audio 31752000, DTS 14112000; 0 for any other format.
int64_t AudioFramePeriod(int32_t track_format);

/// Plans every frame of an audio track at the first frame's time plus a whole number of frame
/// periods, with the first frame's size. A frame read off that grid is reported once per
/// stream through the diagnostics and keeps its grid time; another frame size is refused.
class AudioAUPlanner : public AUListPlanner {
  public:
    /// Stores a new audio list of the track's coding under {coding, stream number}; for linear
    /// PCM the coding mode of the stream's parameters, which must be valid.
    AudioAUPlanner(AUListMap& lists, AUTrackSource& source, uint32_t stream_number, AUPlanVOB& vob);

    uint32_t Plan(uint32_t count) override;
    /// The next frame's expected time over the VOB's play time.
    double Progress() const override;

    /// The frame period of the track's coding, in audio grid units.
    int64_t FramePeriod() const { return frame_period_; }

  private:
    void PlanOne();
    void ReportDeviation(int64_t found);

    bool done_ = false;
    bool reported_ = false;
    AUTrackSource& source_;
    AUPlanVOB& vob_;
    int64_t start_ = 0;
    int64_t frame_period_ = 0;
    int64_t play_time_ = 0;
    AudioAURecord record_;
    AudioAUList* list_ = nullptr;
};

/// Plans the whole track in batches of 100 frames, reporting progress between batches.
void PlanAudioAUs(AUListMap& lists, AUTrackSource& source, uint32_t stream_number, AUPlanVOB& vob,
                  const ProgressRange& progress);

}  // namespace lumora
