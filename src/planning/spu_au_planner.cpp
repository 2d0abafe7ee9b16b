/*
 * Turns one subpicture track into an SPUAUList. Each unit's start is snapped to whole frames after
 * the VOB's video start and its duration to whole frames, and a unit that begins before the
 * previous one ends is refused. The video start is read from the VOB's video list on the first
 * Plan call, so that list must hold pictures by then. Plan runs PlanOne once per unit until the
 * source reports end of stream, and PlanSubpictureAUs drives it in batches through RunPlanner.
 */
#include "planning/spu_au_planner.h"

#include <exception>
#include <memory>
#include <new>

#include "planning/planning_error.h"
#include "planning/video_au_list.h"
#include "runtime/errors.h"
#include "runtime/time_values.h"
#include "sessions/core/session_codes.h"

namespace lumora {

int64_t VideoStartOf(const AUListMap& lists, int64_t field_period) {
    const AUList* video = Find(lists, AUList::StreamType::kVideo, 0);
    if (video == nullptr || video->Size() == 0) ThrowError("There must be video in every PGC.");
    int64_t start = video->Begin().Time();
    const auto* pictures = dynamic_cast<const VideoAUList*>(video);
    if (pictures != nullptr && !pictures->StartsWithTopField()) start -= field_period;
    return start;
}

SPUAUPlanner::SPUAUPlanner(AUListMap& lists, AUTrackSource& source, int64_t field_period,
                           uint32_t stream_number, AUPlanVOB& vob)
    : source_(source),
      vob_(vob),
      lists_(lists),
      frame_period_(2 * field_period),
      play_time_(vob.PlayTime()) {
    // The list's grid spacing is the field period, while units are placed a frame (two fields)
    // apart. A null result from Insert or from the cast is reported as std::bad_alloc.
    list_ = dynamic_cast<SPUAUList*>(
        Insert(lists, std::make_unique<SPUAUList>(field_period), stream_number));
    if (list_ == nullptr) throw std::bad_alloc();
    // An initial end of -1 lets the first unit pass the overlap check for any start from -1 up.
    record_.start = -1;
    record_.duration = 0;
    list_->SetTrack(source_.Track());
}

uint32_t SPUAUPlanner::Plan(uint32_t count) {
    if (!has_video_start_) {
        video_start_ = VideoStartOf(lists_, frame_period_ / 2);
        has_video_start_ = true;
    }
    uint32_t planned = 0;
    while (!done_ && planned < count) {
        try {
            PlanOne();
        } catch (const pgc_error&) {
            throw;
        } catch (const std::exception& error) {
            // Any other error is rewrapped as a pgc_error located at the VOB time of the last
            // planned start, while a pgc_error passes above unchanged.
            throw pgc_error(error.what(), vob_.LocateVOBTime(record_.start));
        }
        ++planned;
    }
    return planned;
}

void SPUAUPlanner::PlanOne() {
    const TrackAURecord& au = source_.CurrentAU();
    // Rounding the offset from the video start, not the raw time, keeps every unit on the video's
    // frame grid.
    const int64_t start =
        video_start_ + RoundToNearestMultiple(au.vobTime - video_start_, frame_period_);
    // A unit may begin exactly where the previous one ends.
    if (record_.start + record_.duration > start) ThrowError("Subpicture overlap.");
    record_.size = au.size;
    record_.start = start;
    record_.duration = RoundToNearestMultiple(au.duration, frame_period_);
    // The unit is stored before the source advances, so the last unit is kept even when NextAU
    // reports end of stream.
    list_->AddAU(record_);

    const int32_t status = source_.NextAU();
    if (status == session_code::kEndOfStream) {
        done_ = true;
    } else if (status != 0) {
        ThrowError(StreamErrorText("DVDStream API SPU stream returned error = ", status));
    }
}

double SPUAUPlanner::Progress() const {
    // A zero or negative play time would make the division meaningless, so progress is reported as
    // complete.
    if (play_time_ <= 0) return 1.0;
    return static_cast<double>(record_.start) / static_cast<double>(play_time_);
}

void PlanSubpictureAUs(AUListMap& lists, AUTrackSource& source, int64_t field_period,
                       uint32_t stream_number, AUPlanVOB& vob, const ProgressRange& progress) {
    SPUAUPlanner planner(lists, source, field_period, stream_number, vob);
    RunPlanner(planner, 20, progress);
}

}  // namespace lumora
