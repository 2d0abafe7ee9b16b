/*
 * Checks MOFS dates: seconds since 1 January 2000 in a 32-bit value, counted as 365-day years plus
 * the leap day of the date's own year only. Also checks reading them back, and clamping to the
 * int32 range.
 */
#include "files/model/mofs_date.h"

#include <gtest/gtest.h>

#include <ctime>

namespace lumora {
namespace {

// timegm reads the fields as UTC, so the expected values do not depend on the local time zone.
int64_t unixTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    std::tm calendar{};
    calendar.tm_year = year - 1900;
    calendar.tm_mon = month - 1;
    calendar.tm_mday = day;
    calendar.tm_hour = hour;
    calendar.tm_min = minute;
    calendar.tm_sec = second;
    return timegm(&calendar);
}

TEST(MofsDate, CountsYearsOf365DaysAndTheDatesOwnLeapDay) {
    const struct {
        int64_t time;
        int32_t date;
    } cases[] = {
        {unixTime(2000, 1, 1), 0},
        {unixTime(2001, 1, 1), 31536000},
        {unixTime(2004, 3, 1), (4 * 365 + 59 + 1) * 86400},
        {unixTime(2003, 3, 1), (3 * 365 + 59) * 86400},
        {unixTime(2004, 2, 1, 12, 30, 15), (4 * 365 + 31) * 86400 + 45015},
        {unixTime(1999, 12, 31), -86400},
    };
    for (const auto& c : cases) EXPECT_EQ(MofsDateFromUnixTime(c.time), c.date) << c.time;
}

TEST(MofsDate, ReadsBackAsTheSameDayExceptTheLastDayOfALeapYear) {
    const struct {
        int64_t written;
        int64_t readBack;
    } cases[] = {
        {unixTime(2004, 2, 1), unixTime(2004, 2, 1)},
        {unixTime(2004, 2, 29, 8), unixTime(2004, 2, 29, 8)},
        {unixTime(2004, 12, 30), unixTime(2004, 12, 30)},
        {unixTime(2004, 12, 31), unixTime(2005, 1, 1)},
        {unixTime(2005, 12, 31, 23, 59, 59), unixTime(2005, 12, 31, 23, 59, 59)},
        {unixTime(2026, 6, 15, 10, 20, 30), unixTime(2026, 6, 15, 10, 20, 30)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UnixTimeFromMofsDate(MofsDateFromUnixTime(c.written)), c.readBack) << c.written;
    }
}

TEST(MofsDate, SaturatesBeyondThirtyTwoBits) {
    // Past about 68 years from 2000 the seconds no longer fit in 32 bits, so 2100 clamps to
    // INT32_MAX and 1900 to INT32_MIN.
    EXPECT_EQ(MofsDateFromUnixTime(unixTime(2100, 1, 1)), INT32_MAX);
    EXPECT_EQ(MofsDateFromUnixTime(unixTime(1900, 1, 1)), INT32_MIN);
}

}  // namespace
}  // namespace lumora
