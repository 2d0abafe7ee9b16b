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
