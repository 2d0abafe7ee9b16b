/*
 * Converts between Unix time and the layer's 32-bit date, using the C calendar calls gmtime_r and
 * timegm in UTC. On the way in, the Unix time is split into whole days and the second of the day.
 * The calendar date is then rebuilt on a count of 365-day years from 2000. On the way out, the
 * year, month and day come from that same count, and timegm turns them back into Unix seconds.
 */
#include "files/model/mofs_date.h"

#include <ctime>
#include <limits>

namespace lumora {
namespace {

constexpr int64_t kSecondsPerDay = 86400;
constexpr int64_t kSecondsPerYear = 365 * kSecondsPerDay;

// Days before each month in a year of 365 days, and 365 after December.
constexpr int kDaysBefore[13] = {0, 31, 59, 90, 120, 151, 181, 212, 242, 273, 304, 334, 365};

// Integer division rounded toward minus infinity, so negative times still split into a day and a
// non-negative second of day. For example, -1 divided by 86400 gives -1, not 0.
int64_t floorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

bool divisibleBy4(int64_t value) {
    return value % 4 == 0;
}

}  // namespace

int32_t MofsDateFromUnixTime(int64_t seconds) {
    const int64_t days = floorDiv(seconds, kSecondsPerDay);
    // For seconds = -1: days is -1 and secondOfDay is -1 + 86400 = 86399.
    const int64_t secondOfDay = seconds - days * kSecondsPerDay;
    std::tm calendar{};
    const auto midnight = static_cast<std::time_t>(days * kSecondsPerDay);
    // If the midnight cannot be broken into a calendar date, the date is 0.
    if (gmtime_r(&midnight, &calendar) == nullptr) return 0;

    const int64_t years = static_cast<int64_t>(calendar.tm_year) + 1900 - 2000;
    // Worked example: 2000-03-01 00:00 UTC gives years 0 and month 2, so 0 + 59 + 0 = 59. Year 0
    // is divisible by 4, so the leap step below makes it 60 days, which is 5184000 seconds.
    int64_t mofsDays = years * 365 + kDaysBefore[calendar.tm_mon] + (calendar.tm_mday - 1);
    if (calendar.tm_mon > 1 && divisibleBy4(years)) ++mofsDays;
    const int64_t date = mofsDays * kSecondsPerDay + secondOfDay;
    if (date > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (date < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(date);
}

int64_t UnixTimeFromMofsDate(int32_t date) {
    // Worked example: date 5184000 gives years 0, dayOfYear 60 and leap 1. The month loop passes
    // 31 and then 59 + 1 = 60, stopping at month 2, and the day is 60 - 59 - 1 + 1 = 1.
    const int64_t years = floorDiv(date, kSecondsPerYear);
    const int64_t rest = date - years * kSecondsPerYear;
    const int64_t dayOfYear = rest / kSecondsPerDay;
    const int64_t secondOfDay = rest - dayOfYear * kSecondsPerDay;
    const int leap = divisibleBy4(years) ? 1 : 0;

    int month = 0;
    while (month < 11 && dayOfYear >= kDaysBefore[month + 1] + (month >= 1 ? leap : 0)) ++month;
    const int64_t day = dayOfYear - kDaysBefore[month] - (month > 1 ? leap : 0) + 1;

    std::tm calendar{};
    calendar.tm_year = static_cast<int>(years + 2000 - 1900);
    calendar.tm_mon = month;
    calendar.tm_mday = static_cast<int>(day);
    // The calendar fields give midnight of that day, and the second of day is added back
    // afterwards.
    return static_cast<int64_t>(timegm(&calendar)) + secondOfDay;
}

}  // namespace lumora
