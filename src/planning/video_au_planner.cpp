/*
 * Builds the video access-unit list of one track, one picture per step. The constructor stores a
 * new VideoAUList in the map, takes the first picture's time as the origin of the field grid, and
 * reads the first field and the progressive flag. Each Plan batch calls PlanOne, which turns the
 * source's current picture into the shared record_, appends it and advances the source. At end of
 * stream the list is completed with the VOB's play time and planning stops. Errors other than
 * pgc_error leave Plan as a pgc_error placed at the last record's PTS.
 */
#include "planning/video_au_planner.h"

#include <exception>
#include <memory>
#include <new>

#include "planning/planning_error.h"
#include "runtime/errors.h"
#include "runtime/time_values.h"
#include "sessions/core/session_codes.h"
#include "sessions/core/stream_data.h"
#include "sessions/param_info/stream_param_info.h"

namespace lumora {
namespace {

// Picture structures as the stream reports them (structure minus 1).
constexpr uint32_t kStreamTopField = 0;
constexpr uint32_t kStreamBottomField = 1;

// The 4 bytes of a sequence end code that follows a picture.
constexpr uint32_t kSequenceEndBytes = 4;

// Answers the picture details of an AU, throwing when the AU carries no video information.
const AUInfo& PictureOf(const TrackAURecord& au) {
    if (au.video == nullptr) ThrowError("VideoAUPlanner: No video params?");
    return *au.video;
}

}  // namespace

VideoAUPlanner::VideoAUPlanner(AUListMap& lists, AUTrackSource& source, int64_t field_period,
                               AUPlanVOB& vob)
    : source_(source), vob_(vob), field_period_(field_period) {
    const TrackAURecord& first = source_.CurrentAU();
    first_time_ = first.vobTime;
    // Snaps the first picture onto the field grid; all later PTS values are built from this point.
    aligned_start_ = RoundToNearestMultiple(first_time_, field_period_);
    play_time_ = vob_.PlayTime();

    list_ = dynamic_cast<VideoAUList*>(
        Insert(lists, std::make_unique<VideoAUList>(static_cast<int32_t>(field_period_)), 0));
    if (list_ == nullptr) throw std::bad_alloc();

    const AUInfo& picture = PictureOf(first);
    // The stream gives the structure minus 1. A top-field picture starts with the top field and a
    // bottom-field picture with the bottom field; a frame picture takes its topFieldFirst flag.
    if (picture.picStruct == kStreamTopField) {
        list_->SetStartsWithTopField(true);
    } else if (picture.picStruct == kStreamBottomField) {
        list_->SetStartsWithTopField(false);
    } else {
        list_->SetStartsWithTopField(picture.topFieldFirst != 0);
    }
    list_->SetTrack(source_.Track());

    const auto* params = dynamic_cast<const CStreamParamVideo*>(source_.GetParamInfo());
    if (params == nullptr) ThrowError("VideoAUPlanner: No video params?");
    list_->SetProgressiveSequence(params->ProgressiveSequence);
}

uint32_t VideoAUPlanner::Plan(uint32_t count) {
    uint32_t planned = 0;
    // Read again on every batch, so a change in the VOB's setting applies from the next batch.
    frame_only_ = vob_.FrameOnlyVideo();
    while (!done_ && planned < count) {
        try {
            PlanOne();
        } catch (const pgc_error&) {
            throw;
        } catch (const std::exception& error) {
            throw pgc_error(error.what(), vob_.LocateVOBTime(record_.pts));
        }
        ++planned;
    }
    return planned;
}

void VideoAUPlanner::PlanOne() {
    const TrackAURecord& au = source_.CurrentAU();
    const AUInfo& picture = PictureOf(au);
    record_.size = au.size;
    // Rounds the offset from the first picture, not the absolute time. The first picture gets
    // exactly aligned_start_, and the others keep whole-field spacing from it.
    record_.pts = aligned_start_ + RoundToNearestMultiple(au.vobTime - first_time_, field_period_);
    record_.duration = RoundToNearestMultiple(au.duration, field_period_);
    record_.gop_start = picture.headersPrecede != 0;
    record_.top_field_first = picture.topFieldFirst != 0;
    record_.repeat_first_field = picture.repeatFirstField != 0;
    record_.frame_start_offset = picture.picPosition;
    // record_ outlives each call, so an out-of-range coding type keeps the previous picture's
    // value, starting from 1 (I). A structure above 2 does the same.
    if (picture.picType >= 1 && picture.picType <= 3) record_.picture_coding_type = picture.picType;
    if (frame_only_) {
        record_.picture_structure = 3;
    } else if (picture.picStruct <= 2) {
        record_.picture_structure = picture.picStruct + 1;
    }
    // The 4 end-code bytes are not counted in the picture size. The size check keeps the unsigned
    // subtraction from wrapping.
    if (picture.sequenceEnd != 0 && record_.size >= kSequenceEndBytes) {
        record_.size -= kSequenceEndBytes;
    }
    // The buffer limit is enforced only when the VOB is not frame-only.
    if (!frame_only_ && record_.size > kVideoBufferBytes) {
        ThrowError("Video picture size larger than buffer.");
    }
    // Appended before NextAU, because au and picture describe the source's current AU.
    list_->AddAU(record_);

    const int32_t status = source_.NextAU();
    // End of stream completes the list with the VOB's absolute end, and done_ stops the loop in
    // Plan.
    if (status == session_code::kEndOfStream) {
        list_->AddGOP(play_time_);
        done_ = true;
    } else if (status != 0) {
        ThrowError(StreamErrorText("DVDStream API video stream returned error = ", status));
    }
}

double VideoAUPlanner::Progress() const {
    // A play time of zero or less answers 1.0 instead of dividing by it.
    if (play_time_ <= 0) return 1.0;
    return static_cast<double>(record_.pts) / static_cast<double>(play_time_);
}

void PlanVideoAUs(AUListMap& lists, AUTrackSource& source, int64_t field_period, AUPlanVOB& vob,
                  const ProgressRange& progress) {
    VideoAUPlanner planner(lists, source, field_period, vob);
    // Runs the planner in batches of 20 pictures.
    RunPlanner(planner, 20, progress);
}

}  // namespace lumora
