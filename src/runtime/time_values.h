#pragma once

#include <cstdint>
#include <ostream>

#include "runtime/date_time.h"
#include "runtime/ticks.h"
#include "runtime/time_code.h"

namespace lumora {

/// The MPEG system clock: 27 MHz ticks, 300 of them per 90 kHz unit.
inline constexpr int64_t kTicksPerSecond = 27000000;
inline constexpr int64_t kTicksPer90kHz = 300;

/// Ticks in seconds.
inline double TicksToSeconds(int64_t ticks) {
    return static_cast<double>(ticks) / 27000000.0;
}
/// 27 MHz ticks as 90 kHz units (truncated toward zero).
inline int64_t TicksTo90kHz(int64_t ticks) {
    return ticks / kTicksPer90kHz;
}
/// 90 kHz units as 27 MHz ticks.
inline int64_t Ticks90kHzToTicks(int64_t units) {
    return units * kTicksPer90kHz;
}

/// The greatest multiple of a positive step that is not above the value (also for negatives).
int64_t RoundDownToMultiple(int64_t value, int64_t step);
/// The multiple of a positive step nearest to the value, halves upward.
inline int64_t RoundToNearestMultiple(int64_t value, int64_t step) {
    return RoundDownToMultiple(value + (step >> 1), step);
}

/// Seconds as ticks: seconds x 27000000 + 0.5, truncated toward zero; a value beyond the 64-bit
/// range gives the nearest end of it, and not-a-number gives 0.
int64_t SecondsTo27MHz(double seconds);
/// Seconds as ticks on the nearest point of a positive grid, halves upward.
inline int64_t SecondsToTicksOnGrid(double seconds, int64_t grid) {
    return RoundToNearestMultiple(SecondsTo27MHz(seconds), grid);
}

/// Video types of time codes: 1 is 25 frames a second, 2 is 30 frames a second counted without
/// dropping frame numbers (29.97 video).
inline constexpr int32_t kVideoType25 = 1;
inline constexpr int32_t kVideoType30 = 2;

/// A video time code of whole frames.
struct VideoTimeCode {
    uint16_t hours = 0;
    uint16_t minutes = 0;
    uint16_t seconds = 0;
    uint16_t frames = 0;
};

/// Splits ticks into a time code of the video type; "Unknown video type in TimeStamp
/// Calculation" (a runtime error) for a type other than 1 and 2.
void TicksToTimeCode(int64_t ticks, int32_t videoType, VideoTimeCode& timeCode);
/// The ticks of a time code of the video type; 0 for a type other than 1 and 2.
int64_t TimeCodeToTicks(const VideoTimeCode& timeCode, int32_t videoType);
/// The DVD playback time of ticks: hours, minutes, seconds and frames as BCD bytes from the most
/// significant down, the frame-rate code (1 for type 1, 3 for type 2) in bits 7 and 6 of the
/// frames byte. A time below 0 or of 100 hours or more raises a runtime error, as do the types
/// TicksToTimeCode refuses.
uint32_t TicksToBCDTimeCode(int64_t ticks, int32_t videoType);

/// A time counted in whole video fields: 0.02 s each for video mode 1 (25 frames per second),
/// 1001/60000 s otherwise.
class MovieSeconds {
  public:
    /// Empty: period 0, count 0, not valid; otherwise 29.97 video, count 0, valid.
    explicit MovieSeconds(bool empty = false);
    virtual ~MovieSeconds() = default;

    /// Sets the modes and the count nearest to the seconds (halves round up).
    void Init(double seconds, int32_t video_mode, int32_t time_code_mode);
    /// Sets the modes and the count.
    void InitFrom(int32_t count, int32_t video_mode, int32_t time_code_mode);
    void SetValue(int32_t count) { count_ = count; }
    int32_t GetValue() const { return count_; }
    /// count * field period.
    double GetSeconds() const { return count_ * period_; }
    double GetPeriod() const { return period_; }
    bool IsValid() const { return valid_; }
    int32_t GetVideoMode() const { return video_mode_; }
    int32_t GetTimeCodeMode() const { return time_code_mode_; }

  private:
    double period_ = 0.0;
    int32_t count_ = 0;
    bool valid_ = false;
    int32_t video_mode_ = 0;
    int32_t time_code_mode_ = 0;
};

/// A time with a tolerance: the interval time - tolerance to time + tolerance. Two are equal
/// when their intervals overlap or touch (so equality is not transitive).
class FuzzyTime {
  public:
    FuzzyTime(double time, double tolerance) : time_(time), tolerance_(tolerance) {}
    virtual ~FuzzyTime() = default;
    FuzzyTime(const FuzzyTime&) = default;
    FuzzyTime& operator=(const FuzzyTime&) = default;

    double GetTime() const { return time_; }
    double GetTolerance() const { return tolerance_; }

    bool operator==(const FuzzyTime& other) const;
    bool operator<(const FuzzyTime& other) const {
        return time_ < other.time_ && !(*this == other);
    }
    bool operator<=(const FuzzyTime& other) const { return *this < other || *this == other; }
    bool operator>(const FuzzyTime& other) const { return !(*this <= other); }
    bool operator>=(const FuzzyTime& other) const { return !(*this < other); }

  private:
    double time_;
    double tolerance_;
};

/// Writes the value in decimal, or in hexadecimal or octal when the stream's base says so.
std::ostream& WriteUInt64(std::ostream& stream, uint64_t value);
/// As WriteUInt64; negative values in hexadecimal or octal show their two's complement.
std::ostream& WriteInt64(std::ostream& stream, int64_t value);

}  // namespace lumora
