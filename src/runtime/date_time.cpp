/*
 * Converts between instants and 19-character date-time strings whose last three characters hold a
 * signed count of 15-minute zone units. Formatting counts seconds from 1 January 2000 local
 * standard time, a reference recomputed after tzset on each call. Parsing returns the Unix seconds
 * of the local fields and reads the zone separately.
 */
#include "runtime/date_time.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace lumora {
namespace {

constexpr std::size_t kDateTimeLength = 19;

// 1 January 2000 00:00 as local standard time. Not cached: the zone may change while the
// process runs (and does in the tests).
time_t ReferenceInstant() {
    tzset();
    std::tm reference{};
    reference.tm_year = 100;
    reference.tm_mon = 0;
    reference.tm_mday = 1;
    // tm_isdst 0 tells mktime the reference is standard time, whatever the zone keeps in January.
    reference.tm_isdst = 0;
    return std::mktime(&reference);
}

bool ReadDigits(std::string_view text, std::size_t at, std::size_t count, int& value) {
    value = 0;
    // Callers check the text's length first; this loop reads text[i] without a bounds check.
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

}  // namespace

double SecondsSince2000() {
    return std::difftime(std::time(nullptr), ReferenceInstant());
}

double SecondsSince2000OfUnixTime(int64_t unix_seconds) {
    return std::difftime(static_cast<time_t>(unix_seconds), ReferenceInstant());
}

std::string FormatDateTimeString(double seconds_since_2000) {
    const time_t instant = ReferenceInstant() + static_cast<time_t>(std::floor(seconds_since_2000));
    std::tm local{};
    localtime_r(&instant, &local);
    // tm_gmtoff is seconds east of UTC: 3600 gives 4 units, printed "+04", and -18000 gives "-20".
    const long units = local.tm_gmtoff / 900;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d%02d%02d%02d%02d%02d00%c%02ld", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  units >= 0 ? '+' : '-', std::labs(units));
    return buffer;
}

std::optional<int64_t> ParseDateTimeString(std::string_view text) {
    if (text.size() != kDateTimeLength) return std::nullopt;
    int year, month, day, hour, minute, second;
    if (!ReadDigits(text, 0, 4, year) || !ReadDigits(text, 4, 2, month) ||
        !ReadDigits(text, 6, 2, day) || !ReadDigits(text, 8, 2, hour) ||
        !ReadDigits(text, 10, 2, minute) || !ReadDigits(text, 12, 2, second)) {
        return std::nullopt;
    }
    tzset();
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // -1 lets mktime decide whether summer time applies to the parsed fields.
    local.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&local));
}

int16_t ParseTimeZoneOffset(std::string_view text) {
    int units = 0;
    if (text.size() < kDateTimeLength || !ReadDigits(text, 17, 2, units)) return kNoTimeZone;
    // Any sign other than '+' counts as west: "02" after '-' gives -30 minutes.
    const int minutes = text[16] == '+' ? units * 15 : -units * 15;
    if (minutes > 1440 || minutes < -1440) return kNoTimeZone;
    return static_cast<int16_t>(minutes);
}

}  // namespace lumora
