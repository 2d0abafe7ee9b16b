/*
 * Implements the location record. Times are held in ticks and converted through the runtime time
 * helpers, the video type and field period are derived from each other, and formatting gives
 * either a time code or seconds. Print and operator<< both reach the same text for messages.
 */
#include "planning/pgc_time.h"

#include <cstdio>
#include <utility>

#include "runtime/time_values.h"

namespace lumora {
namespace {

constexpr int64_t kPalFieldPeriod = 540000;
constexpr int64_t kNtscFieldPeriod = 450450;

}  // namespace

PGCTime::PGCTime(int64_t time, std::string pgcIdentifier, std::string pgcUserName)
    : time_(time), pgcIdentifier_(std::move(pgcIdentifier)), pgcUserName_(std::move(pgcUserName)) {}

double PGCTime::GetSeconds() const {
    return TicksToSeconds(time_);
}

void PGCTime::SetSeconds(double seconds) {
    time_ = SecondsTo27MHz(seconds);
}

// Only types 1 and 2 have a period, so a record left at type 0, or given any other value through
// SetVideoType, gives 0.
int64_t PGCTime::FieldPeriod() const {
    if (videoType_ == kVideo25) return kPalFieldPeriod;
    if (videoType_ == kVideo2997) return kNtscFieldPeriod;
    return 0;
}

// Period 0 gives unknown. A multiple of 450450, such as 900900, gives type 2, and anything else,
// such as 540000, gives type 1, so no nonzero period yields unknown.
int32_t PGCTime::VideoTypeOfPeriod(int64_t period) {
    if (period == 0) return kUnknownVideo;
    return RoundToNearestMultiple(period, kNtscFieldPeriod) == period ? kVideo2997 : kVideo25;
}

void PGCTime::SetVideoTypeFromPeriod(int64_t period) {
    videoType_ = VideoTypeOfPeriod(period);
}

void PGCTime::FormatTime(std::string& text, int32_t videoType) const {
    char buffer[64];
    // Any type other than 1 and 2 falls back to seconds with four decimals, so a record of unknown
    // type still prints.
    if (videoType == kVideo25 || videoType == kVideo2997) {
        VideoTimeCode code;
        TicksToTimeCode(time_, videoType, code);
        std::snprintf(buffer, sizeof buffer, "%02u:%02u:%02u:%02u", unsigned{code.hours},
                      unsigned{code.minutes}, unsigned{code.seconds}, unsigned{code.frames});
    } else {
        std::snprintf(buffer, sizeof buffer, "%.4fs", TicksToSeconds(time_));
    }
    text = buffer;
}

void PGCTime::FormatTimeForPeriod(std::string& text, int64_t period) const {
    FormatTime(text, VideoTypeOfPeriod(period));
}

std::string PGCTime::FormatTime() const {
    std::string text;
    FormatTime(text);
    return text;
}

std::ostream& PGCTime::Print(std::ostream& stream) const {
    // Messages show the user name rather than the identifier, and an empty name prints as empty
    // quotes.
    return stream << FormatTime() << " in PGC \"" << pgcUserName_ << '"';
}

std::ostream& operator<<(std::ostream& stream, const PGCTime& location) {
    return location.Print(stream);
}

}  // namespace lumora
