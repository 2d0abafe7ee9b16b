/*
 * Converts between seconds, 27 MHz MPEG ticks, frame-based video time codes and their DVD BCD
 * packing, and implements the field-counted MovieSeconds, the tolerance-based FuzzyTime equality
 * and 64-bit stream output. TicksToTimeCode and TimeCodeToTicks both read RateOfVideoType's frames
 * per second and ticks per frame. TicksToBCDTimeCode first splits the ticks with TicksToTimeCode
 * and then packs the fields with ToBCD. WriteUInt64 and WriteInt64 both go through WriteFormatted,
 * which picks the printf conversion from the stream's base flags.
 */
#include "runtime/time_values.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <limits>

#include "runtime/assertion.h"
#include "runtime/errors.h"

namespace lumora {
namespace {

// One field of 29.97 video is 1001/60000 s, about 16.68 ms; 0.02 s is one field at 50 Hz.
constexpr double kNtscFieldPeriod = 1001.0 / 60000.0;
constexpr double kPalFieldPeriod = 0.02;

std::ostream& WriteFormatted(std::ostream& stream, uint64_t bits, bool is_signed) {
    // Only hex and oct change the output; any other base setting, none included, prints decimal.
    const std::ios_base::fmtflags base = stream.flags() & std::ios_base::basefield;
    char buffer[32];
    if (base == std::ios_base::hex) {
        std::snprintf(buffer, sizeof buffer, "%" PRIx64, bits);
    } else if (base == std::ios_base::oct) {
        std::snprintf(buffer, sizeof buffer, "%" PRIo64, bits);
    } else if (is_signed) {
        std::snprintf(buffer, sizeof buffer, "%" PRId64, static_cast<int64_t>(bits));
    } else {
        std::snprintf(buffer, sizeof buffer, "%" PRIu64, bits);
    }
    // The cast selects the const char* overload, which prints the text up to its terminator.
    return stream << static_cast<const char*>(buffer);
}

}  // namespace

int64_t RoundDownToMultiple(int64_t value, int64_t step) {
    LUMORA_CHECK(step > 0);
    // When the check lets execution go on, a non-positive step returns the value unchanged rather
    // than dividing by zero.
    if (step <= 0) return value;
    // Division truncates toward zero, so a negative value lands one step too high and is stepped
    // back: -7 with step 5 gives -5, then -10.
    int64_t multiple = value / step * step;
    if (multiple > value) multiple -= step;
    return multiple;
}

int64_t SecondsTo27MHz(double seconds) {
    // Adding 0.5 before truncating rounds positive times to the nearest tick, halves up: 0.04 s
    // gives 1080000.5, then 1080000.
    const double ticks = seconds * 27000000.0 + 0.5;
    // Converting a double outside the 64-bit range is undefined, so it saturates first.
    if (std::isnan(ticks)) return 0;
    // 9223372036854775807.0 rounds to 2^63 as a double, so >= catches every value too large to
    // convert.
    if (ticks >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
    if (ticks <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(ticks);
}

namespace {

// Frames per second, 27 MHz ticks per frame, and the two-bit DVD frame-rate code.
struct FrameRate {
    uint32_t perSecond;
    int64_t ticksPerFrame;
    uint32_t bcdRateCode;
};

bool RateOfVideoType(int32_t videoType, FrameRate& rate) {
    if (videoType == kVideoType25) {
        // 27000000 / 25 = 1080000 ticks per frame.
        rate = {25, 1080000, 1};
        return true;
    }
    if (videoType == kVideoType30) {
        // 900900 = 27000000 x 1001 / 30000 ticks, one 29.97 frame, although the frames are
        // numbered 30 per second.
        rate = {30, 900900, 3};
        return true;
    }
    return false;
}

uint32_t ToBCD(uint32_t value) {
    // Only the last two decimal digits survive: 59 gives 0x59, and 123 gives 0x23.
    return (value / 10 % 10) << 4 | value % 10;
}

}  // namespace

void TicksToTimeCode(int64_t ticks, int32_t videoType, VideoTimeCode& timeCode) {
    FrameRate rate;
    if (!RateOfVideoType(videoType, rate))
        ThrowError("Unknown video type in TimeStamp Calculation");
    // Whole frames, truncated; a negative count wraps in the unsigned conversion. Example at 25
    // fps: 93080 frames gives 1 hour with rest 3080, then 2 minutes with rest 80, then 3 seconds
    // and 5 frames.
    uint32_t rest = static_cast<uint32_t>(ticks / rate.ticksPerFrame);
    timeCode.hours = static_cast<uint16_t>(rest / (rate.perSecond * 3600));
    rest %= rate.perSecond * 3600;
    timeCode.minutes = static_cast<uint16_t>(rest / (rate.perSecond * 60));
    rest %= rate.perSecond * 60;
    timeCode.seconds = static_cast<uint16_t>(rest / rate.perSecond);
    timeCode.frames = static_cast<uint16_t>(rest % rate.perSecond);
}

int64_t TimeCodeToTicks(const VideoTimeCode& timeCode, int32_t videoType) {
    FrameRate rate;
    if (!RateOfVideoType(videoType, rate)) return 0;
    // The sum is computed in 32-bit unsigned arithmetic before it is widened.
    const uint32_t frames =
        ((uint32_t{timeCode.hours} * 60 + timeCode.minutes) * 60 + timeCode.seconds) *
            rate.perSecond +
        timeCode.frames;
    return static_cast<int64_t>(frames) * rate.ticksPerFrame;
}

uint32_t TicksToBCDTimeCode(int64_t ticks, int32_t videoType) {
    VideoTimeCode timeCode;
    TicksToTimeCode(ticks, videoType, timeCode);
    // Two BCD digits hold at most 99 hours; a negative time would wrap to a huge one.
    if (ticks < 0 || timeCode.hours > 99 || ticks / kTicksPerSecond >= 100 * 3600) {
        ThrowError("A playback time below 0 or of 100 hours or more does not fit a DVD time code");
    }
    FrameRate rate;
    // The result is ignored because TicksToTimeCode has already thrown for an unknown type.
    RateOfVideoType(videoType, rate);
    // Example for type 2 at 01:02:03:05: the frames byte is 0x05 | 3 << 6 = 0xC5, so the result is
    // 0x010203C5.
    return ToBCD(timeCode.hours) << 24 | ToBCD(timeCode.minutes) << 16 |
           ToBCD(timeCode.seconds) << 8 | rate.bcdRateCode << 6 | ToBCD(timeCode.frames);
}

// An empty object keeps the member defaults.
MovieSeconds::MovieSeconds(bool empty) {
    if (!empty) InitFrom(0, 0, 0);
}

void MovieSeconds::Init(double seconds, int32_t video_mode, int32_t time_code_mode) {
    InitFrom(0, video_mode, time_code_mode);
    // The count is rounded to the nearest field: 1.0 s in mode 1 gives 50, and in any other mode
    // 59.94 gives 60.
    count_ = static_cast<int32_t>(std::floor(seconds / period_ + 0.5));
}

void MovieSeconds::InitFrom(int32_t count, int32_t video_mode, int32_t time_code_mode) {
    video_mode_ = video_mode;
    time_code_mode_ = time_code_mode;
    // Only video mode 1 selects 50 Hz fields; every other value, 0 included, uses 29.97 fields.
    period_ = video_mode == 1 ? kPalFieldPeriod : kNtscFieldPeriod;
    valid_ = true;
    count_ = count;
}

bool FuzzyTime::operator==(const FuzzyTime& other) const {
    // The intervals meet when the lower one's top reaches the higher one's bottom: 10±1 and 12±1
    // touch at 11 and compare equal.
    if (other.time_ <= time_) return time_ - tolerance_ <= other.time_ + other.tolerance_;
    return other.time_ - other.tolerance_ <= time_ + tolerance_;
}

std::ostream& WriteUInt64(std::ostream& stream, uint64_t value) {
    return WriteFormatted(stream, value, false);
}

std::ostream& WriteInt64(std::ostream& stream, int64_t value) {
    // The cast keeps the bits, and WriteFormatted reads them as signed only for decimal output.
    return WriteFormatted(stream, static_cast<uint64_t>(value), true);
}

}  // namespace lumora
