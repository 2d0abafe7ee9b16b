/*
 * Tests the conversions between seconds, 27 MHz ticks, 90 kHz ticks, frame grids and video time
 * codes, plus FuzzyTime comparisons, MovieSeconds field counting, the 64-bit stream writers and
 * the date-time strings with zone offsets. The date-time cases run once per POSIX TZ rule through
 * TimeZoneTest, whose SetUp and TearDown swap the process-wide TZ variable and call tzset around
 * each test body. Expected values are worked out from the tick rate of 27000000 per second and the
 * 900900-tick frame at 30000/1001 fps.
 */
#include "runtime/time_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace lumora {
namespace {

TEST(Ticks, ConversionsAndRounding) {
    // Dividing ticks by 300 gives 90 kHz units (27000000 → 90000), and multiplying by 300 goes
    // back (3003 → 900900).
    EXPECT_DOUBLE_EQ(TicksToSeconds(27000000), 1.0);
    EXPECT_DOUBLE_EQ(TicksToSeconds(-13500000), -0.5);
    EXPECT_EQ(TicksTo90kHz(27000000), 90000);
    EXPECT_EQ(Ticks90kHzToTicks(3003), 900900);
    struct Case {
        int64_t value, step, result;
    } cases[] = {{-1, 300, -300}, {601, 300, 600}, {600, 300, 600},  {-600, 300, -600},
                 {0, 300, 0},     {299, 300, 0},   {-301, 300, -600}};
    for (const Case& c : cases) {
        EXPECT_EQ(RoundDownToMultiple(c.value, c.step), c.result) << c.value;
    }
}

TEST(MovieSeconds, CountsWholeFields) {
    MovieSeconds pal;
    // With these arguments 1.0 s yields 50 fields, each of 1/50 s, so the seconds read back
    // exactly.
    pal.Init(1.0, 1, 6);
    EXPECT_EQ(pal.GetValue(), 50);
    EXPECT_DOUBLE_EQ(pal.GetSeconds(), 1.0);

    MovieSeconds ntsc;
    // Here 1.0 s yields 60 fields of 1001/60000 s each, so the seconds read back as 60 ×
    // 1001/60000 = 1.001.
    ntsc.Init(1.0, 0, 19);
    EXPECT_EQ(ntsc.GetValue(), 60);
    EXPECT_NEAR(ntsc.GetSeconds(), 1.001, 1e-12);
    EXPECT_TRUE(ntsc.IsValid());

    // Constructed with true the value is invalid and reads 0 s; with false it is valid and carries
    // the 1001/60000 s period.
    MovieSeconds empty(true);
    EXPECT_FALSE(empty.IsValid());
    EXPECT_EQ(empty.GetSeconds(), 0.0);
    MovieSeconds zero(false);
    EXPECT_TRUE(zero.IsValid());
    EXPECT_NEAR(zero.GetPeriod(), 1001.0 / 60000.0, 1e-15);
}

TEST(FuzzyTime, IntervalsThatTouchAreEqual) {
    // With half-width 0.1, a covers [0.9, 1.1], b [1.1, 1.3] and c [1.2, 1.4]; touching or
    // overlapping intervals compare equal, so a < b is false while a <= b is true, and only the
    // disjoint a and c are ordered.
    FuzzyTime a(1.0, 0.1), b(1.2, 0.1), c(1.3, 0.1);
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(b == a);
    EXPECT_TRUE(b == c);
    EXPECT_FALSE(a == c);  // not transitive
    EXPECT_TRUE(a < c);
    EXPECT_FALSE(a < b);
    EXPECT_TRUE(a <= b);
    EXPECT_TRUE(c > a);
    EXPECT_FALSE(b > a);
    EXPECT_TRUE(b >= a);
}

// WriteInt64 follows the stream's basefield: -5 in hex prints as its 64-bit two's-complement
// pattern, and INT64_MIN, whose magnitude does not fit in int64_t, must still print exactly in
// decimal.
TEST(WriteInt64, FollowsTheStreamBase) {
    struct Case {
        std::ios_base::fmtflags base;
        int64_t value;
        const char* text;
    } cases[] = {{std::ios_base::dec, -5, "-5"},
                 {std::ios_base::hex, -5, "fffffffffffffffb"},
                 {std::ios_base::oct, 8, "10"},
                 {std::ios_base::dec, INT64_MIN, "-9223372036854775808"}};
    for (const Case& c : cases) {
        std::ostringstream out;
        out.setf(c.base, std::ios_base::basefield);
        WriteInt64(out, c.value);
        EXPECT_EQ(out.str(), c.text);
    }
    std::ostringstream padded;
    padded.width(6);
    padded.fill('.');
    // UINT64_MAX / 10^18 is 18; the writer must honour the stream's width and fill, padding to six
    // characters with '.'.
    WriteUInt64(padded, UINT64_MAX / 1000000000000000000ull);
    EXPECT_EQ(padded.str(), "....18");
}

// Runs the body under a time zone and restores the previous one.
class TimeZoneTest : public ::testing::TestWithParam<const char*> {
  protected:
    // Whether TZ was set at all is kept apart from its value so TearDown can unset it again rather
    // than set it empty; tzset makes the C library reread TZ before mktime and localtime run.
    void SetUp() override {
        const char* old = std::getenv("TZ");
        had_tz_ = old != nullptr;
        if (had_tz_) old_tz_ = old;
        setenv("TZ", GetParam(), 1);
        tzset();
    }
    void TearDown() override {
        if (had_tz_) {
            setenv("TZ", old_tz_.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

  private:
    bool had_tz_ = false;
    std::string old_tz_;
};

// Reads the fields of a date string as if they were UTC.
int64_t FieldsAsUtc(const std::string& text) {
    // The first 14 characters are read as YYYYMMDDhhmmss; timegm applies no zone, so the result is
    // the wall-clock time counted as if it were UTC.
    std::tm fields{};
    fields.tm_year = std::stoi(text.substr(0, 4)) - 1900;
    fields.tm_mon = std::stoi(text.substr(4, 2)) - 1;
    fields.tm_mday = std::stoi(text.substr(6, 2));
    fields.tm_hour = std::stoi(text.substr(8, 2));
    fields.tm_min = std::stoi(text.substr(10, 2));
    fields.tm_sec = std::stoi(text.substr(12, 2));
    return static_cast<int64_t>(timegm(&fields));
}

TEST_P(TimeZoneTest, WrittenZoneReadsBackTheSameInstant) {
    // Local midnight at the start of 2000 (year 100 after 1900, month 0, day 1); tm_isdst = 0 asks
    // mktime for standard time, so in a southern zone where January is summer the reference still
    // uses standard time.
    std::tm reference{};
    reference.tm_year = 100;
    reference.tm_mday = 1;
    reference.tm_isdst = 0;
    const int64_t epoch_of_reference = static_cast<int64_t>(std::mktime(&reference));
    // Winter and summer instants, in both hemispheres' sense, and one near a change.
    for (double seconds : {0.0, 15552000.0, 3.0e8, 7.0e8, 7.25e8 + 3600.5}) {
        const std::string text = FormatDateTimeString(seconds);
        // Nineteen characters: 14 date-time digits, two more that must be "00" even for the 3600.5
        // case, then a sign and two zone digits.
        ASSERT_EQ(text.size(), 19u) << text;
        EXPECT_EQ(text.substr(14, 2), "00");
        const int64_t instant = epoch_of_reference + static_cast<int64_t>(seconds);
        // The zone offset comes back in minutes, so wall-clock fields minus offset × 60 must equal
        // the instant counted from the reference; "IST-5:30" writes +22, which reads as 330
        // minutes.
        EXPECT_EQ(FieldsAsUtc(text) - ParseTimeZoneOffset(text) * 60, instant)
            << GetParam() << " " << text;
        std::optional<int64_t> parsed = ParseDateTimeString(text);
        ASSERT_TRUE(parsed.has_value());
        // The expected instant truncates 3600.5 through static_cast, so parsing must land on the
        // whole second.
        EXPECT_EQ(*parsed, instant) << GetParam() << " " << text;
    }
}

TEST_P(TimeZoneTest, SecondsSince2000CountsFromLocalMidnight) {
    std::tm reference{};
    reference.tm_year = 100;
    reference.tm_mday = 1;
    reference.tm_isdst = 0;
    // The 2 s tolerance covers the clock moving between this read and the one inside
    // SecondsSince2000.
    const double expected = std::difftime(std::time(nullptr), std::mktime(&reference));
    EXPECT_NEAR(SecondsSince2000(), expected, 2.0);
}

// The zones cover no summer rule, northern and southern summer rules, and half- and
// three-quarter-hour offsets that the zone digits must still represent.
INSTANTIATE_TEST_SUITE_P(Zones, TimeZoneTest,
                         // Rule strings need no zone database on the machine.
                         ::testing::Values("UTC0", "EST5EDT,M3.2.0,M11.1.0",
                                           "CET-1CEST,M3.5.0,M10.5.0/3",
                                           "AEST-10AEDT,M10.1.0,M4.1.0/3", "IST-5:30", "NPT-5:45"));

// The zone digits count quarter hours: 04 is 60 minutes, 22 is 330 and -48 is -720; 97, a missing
// value and a non-digit give kNoTimeZone. A one-digit zone or a letter in the date makes
// ParseDateTimeString return no value.
TEST(DateTimeString, ZoneSignAndBounds) {
    struct Case {
        const char* text;
        int16_t minutes;
    } cases[] = {{"2024010112000000-04", -60},        {"2024010112000000+97", kNoTimeZone},
                 {"2024010112000000+04", 60},         {"2024010112000000+22", 330},
                 {"2024010112000000-48", -720},       {"2024010112000000+", kNoTimeZone},
                 {"2024010112000000+x1", kNoTimeZone}};
    for (const Case& c : cases) {
        EXPECT_EQ(ParseTimeZoneOffset(c.text), c.minutes) << c.text;
    }
    EXPECT_FALSE(ParseDateTimeString("2024010112000000+0").has_value());
    EXPECT_FALSE(ParseDateTimeString("2024x10112000000+04").has_value());
}

TEST(Ticks, SecondsToTicksRoundsHalvesUpAndSaturates) {
    // Half a second is exactly 13500000, out-of-range input saturates to the int64 limits, and NaN
    // gives 0.
    EXPECT_EQ(SecondsTo27MHz(1.0), 27000000);
    EXPECT_EQ(SecondsTo27MHz(0.5), 13500000);
    EXPECT_EQ(SecondsTo27MHz(1e300), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(SecondsTo27MHz(-1e300), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(SecondsTo27MHz(std::nan("")), 0);
    // Ticks snap to the nearest multiple of the grid: 1 s is 27000000 ticks, 59.94 steps of
    // 450450, so it becomes 60 × 450450 = 27027000; 0.0083 s is 224100 ticks, under half a step,
    // so 0; 540000 divides 27000000 into exactly 50 steps.
    EXPECT_EQ(SecondsToTicksOnGrid(1.0, 450450), 27027000);
    EXPECT_EQ(SecondsToTicksOnGrid(0.0083, 450450), 0);
    EXPECT_EQ(SecondsToTicksOnGrid(1.0, 540000), 27000000);
    // 225225 is exactly half of 450450 and rounds up; -225226 is just past half and goes to
    // -450450.
    EXPECT_EQ(RoundToNearestMultiple(225225, 450450), 450450);
    EXPECT_EQ(RoundToNearestMultiple(-225226, 450450), -450450);
}

TEST(Ticks, TimeCodesOfBothVideoTypes) {
    VideoTimeCode code;
    // At 25 fps, 3661 s is 1:01:01:00.
    TicksToTimeCode(int64_t{27000000} * 3661, kVideoType25, code);
    EXPECT_EQ(code.hours, 1);
    EXPECT_EQ(code.minutes, 1);
    EXPECT_EQ(code.seconds, 1);
    EXPECT_EQ(code.frames, 0);
    // At kVideoType30 one frame is 900900 ticks, so 59 frames make 1 s and 29 frames, and
    // TimeCodeToTicks must map that code back to the same tick count.
    TicksToTimeCode(int64_t{900900} * 59, kVideoType30, code);
    EXPECT_EQ(code.seconds, 1);
    EXPECT_EQ(code.frames, 29);
    EXPECT_EQ(TimeCodeToTicks(code, kVideoType30), int64_t{900900} * 59);
    EXPECT_EQ(TimeCodeToTicks(VideoTimeCode{0, 0, 1, 0}, kVideoType30), 30 * 900900);
    // Type 3 makes TimeCodeToTicks return 0, while TicksToTimeCode throws for it.
    EXPECT_EQ(TimeCodeToTicks(VideoTimeCode{0, 0, 1, 0}, 3), 0);
    EXPECT_THROW(TicksToTimeCode(0, 3, code), std::runtime_error);
    // Type 0 is checked only for the message of the exception it throws.
    try {
        TicksToTimeCode(0, 0, code);
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "Unknown video type in TimeStamp Calculation");
    }
}

// Each result packs BCD hours, minutes, seconds and a frame byte from high to low; the frame byte
// holds BCD frames plus 0x40 for kVideoType25 or 0xC0 for kVideoType30. For example 90 s and 12
// frames at 25 fps give 00 01 30 and 0x12 + 0x40 = 0x52, and 0:59:59 with 29 frames at 30 gives
// 0x29 + 0xC0 = 0xE9.
TEST(Ticks, BCDPlaybackTimes) {
    struct Case {
        int64_t ticks;
        int32_t type;
        uint32_t bcd;
    } cases[] = {
        {int64_t{27000000} * 90 + 12 * 1080000, kVideoType25, 0x00013052},
        {0, kVideoType25, 0x00000040},
        {0, kVideoType30, 0x000000C0},
        {int64_t{900900} * (30 * 3599 + 29), kVideoType30, 0x005959E9},
        {int64_t{27000000} * 3600 * 12 + 24 * 1080000, kVideoType25, 0x12000064},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TicksToBCDTimeCode(c.ticks, c.type), c.bcd) << std::hex << c.bcd;
    }
    // 99:59:59:00 is the largest time two BCD hour digits hold.
    EXPECT_EQ(TicksToBCDTimeCode(int64_t{27000000} * (100 * 3600 - 1), kVideoType25), 0x99595940u);
    // Hours that two digits cannot hold, and negative times, are refused rather than wrapped.
    EXPECT_THROW(TicksToBCDTimeCode(int64_t{27000000} * 100 * 3600, kVideoType25),
                 std::runtime_error);
    EXPECT_THROW(TicksToBCDTimeCode(-1080000, kVideoType25), std::runtime_error);
    EXPECT_THROW(TicksToBCDTimeCode(0, 0), std::runtime_error);
}

}  // namespace
}  // namespace lumora
