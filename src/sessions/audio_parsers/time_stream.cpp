/*
 * Converts between times, frame numbers and byte positions, always passing through a frame number.
 * TimeToClock rounds a time to a frame and maps that frame to a position; ClockToTime does the
 * reverse. The seek and get methods apply these conversions to the raw stream's read or write
 * position. The frame_time_stream conversions write the chosen frame's exact time or position back
 * into their in/out argument, so the results always fall on frame boundaries.
 */
#include "sessions/audio_parsers/time_stream.h"

#include <cmath>
#include <limits>

namespace lumora {

namespace {

// A frame count from a real quotient: rounded by the mode, then held to 0 .. INT32_MAX, so
// that a zero divisor or a far-off time can never make an out-of-range conversion.
int32_t RoundedFrame(double quotient, int mode) {
    double rounded;
    switch (mode) {
        case kRoundUp:
            rounded = std::ceil(quotient);
            break;
        case kRoundDown:
            rounded = std::floor(quotient);
            break;
        default:
            rounded = std::floor(quotient + 0.5);
            break;
    }
    // Negative results become 0. NaN also fails the test and becomes 0.
    if (!(rounded > 0.0)) return 0;
    if (rounded >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(rounded);
}

}  // namespace

int time_stream::TimeToClock(int64_t* position, double time, int mode) {
    int32_t frame = 0;
    if (int result = TimeToFrame(&frame, &time, mode); result != 0) return result;
    return FrameToClock(position, frame);
}

int time_stream::ClockToTime(double* time, int64_t position, int mode) {
    int32_t frame = 0;
    if (int result = ClockToFrame(&frame, &position, mode); result != 0) return result;
    return FrameToTime(time, frame);
}

int time_stream::SeekReadToTime(double time, int mode) {
    int64_t position = 0;
    if (int result = TimeToClock(&position, time, mode); result != 0) return result;
    return raw_->SetReadPosition(position);
}

int time_stream::GetReadTime(double* time) {
    // The read position is rounded to the nearest frame before it becomes a time.
    return ClockToTime(time, raw_->GetReadPosition(), kRoundNearest);
}

int time_stream::SeekWriteToTime(double time, int mode) {
    int64_t position = 0;
    if (int result = TimeToClock(&position, time, mode); result != 0) return result;
    return raw_->SetWritePosition(position);
}

int time_stream::GetWriteTime(double* time) {
    return ClockToTime(time, raw_->GetWritePosition(), kRoundNearest);
}

int frame_time_stream::TimeToFrame(int32_t* frame, double* time, int mode) {
    *frame = RoundedFrame((*time - origin_time_) / frame_duration_, mode);
    return FrameToTime(time, *frame);
}

int frame_time_stream::FrameToTime(double* time, int32_t frame) {
    *time = frame * frame_duration_ + origin_time_;
    return 0;
}

int frame_time_stream::FrameToClock(int64_t* position, int32_t frame) {
    *position = static_cast<int64_t>(frame) * bytes_per_frame_unit_ + start_position_;
    return 0;
}

int frame_time_stream::ClockToFrame(int32_t* frame, int64_t* position, int mode) {
    *frame = RoundedFrame(static_cast<double>(*position - start_position_) / bytes_per_frame_unit_,
                          mode);
    return FrameToClock(position, *frame);
}

}  // namespace lumora
