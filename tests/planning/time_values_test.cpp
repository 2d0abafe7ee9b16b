// The back end's time values: jump-band rates and the PGC location record.
#include <gtest/gtest.h>

#include <sstream>

#include "planning/jump_rates.h"
#include "planning/pgc_time.h"

namespace lumora {
namespace {

// Each case sits on a band edge. Distances below 5000 and from 5000 share the 8000000 ceiling but
// have different jump times. Distances 10000 and 19999 fall in lower-ceiling bands. Distances from
// 20000 up to the largest uint32_t get a zero ceiling and a jump of 27000000 ticks, which is one
// second of the 27 MHz clock.
TEST(JumpRates, BandsCeilingsAndJumpTimes) {
    struct Case {
        uint32_t distance;
        double ceiling;
        int64_t jump;
    } cases[] = {
        {0, 8000000.0, 6957900},      {4999, 8000000.0, 6957900},  {5000, 8000000.0, 8307900},
        {10000, 7500000.0, 9117900},  {19999, 7000000.0, 9657900}, {20000, 0.0, 27000000},
        {0xffffffffu, 0.0, 27000000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RateBandDouble(c.distance), c.ceiling) << c.distance;
        EXPECT_EQ(JumpTimeTicks(c.distance), c.jump) << c.distance;
    }
}

TEST(JumpRates, SectorTimesAreFormedIn64Bits) {
    EXPECT_EQ(SectorReadTime(0), 0);
    EXPECT_EQ(SectorReadTime(1), 40215);
    // 262144 x 16384 wraps to 0 in 32 bits.
    EXPECT_EQ(SectorReadTime(262144), 10542192454);
    // The expected values are not n times the one-sector result (262144 × 40215 is smaller), so
    // the time is formed from the whole count in 64 bits rather than from a rounded per-sector
    // step.
    EXPECT_EQ(SectorReadTime(0xffffffffu), 172723281123142);
    // 27000000 ticks is one second, so the rate is the sector count times 16384 bits: 1000 sectors
    // give 16384000.
    EXPECT_DOUBLE_EQ(SectorBitRate(262144, 27000000), 262144.0 * 16384.0);
    EXPECT_DOUBLE_EQ(SectorBitRate(1000, 27000000), 16384000.0);
}

TEST(JumpRates, UnitRateIsTheReadRateCappedByTheBand) {
    // Worked: 1638400 bits over about 4021527 read ticks plus 6957900 jump ticks is about 0.407 s.
    // That gives about 4029062, below the 8000000 ceiling; at 1000 sectors the rate exceeds the
    // ceiling and is capped.
    EXPECT_NEAR(RateBandValue(100, 4999), 4029062.72, 0.01);
    EXPECT_EQ(RateBandValue(1000, 4999), 8000000.0);
    EXPECT_EQ(RateBandValue(1000, 20000), 0.0);
    EXPECT_EQ(RateBandValue(100000, 19999), 7000000.0);
    // Worked: about 4021527 plus 9657900 ticks is about 0.507 s, giving about 3.23 million, which
    // is under the 7000000 ceiling and so is returned uncapped.
    const double band3 = 100 * 16384.0 / ((SectorReadTime(100) + JumpTimeTicks(19999)) / 27e6);
    EXPECT_DOUBLE_EQ(RateBandValue(100, 19999), band3);
}

TEST(PGCTime, DefaultsFieldPeriodsAndTypesFromPeriods) {
    PGCTime location;
    EXPECT_EQ(location.GetTime(), 0);
    EXPECT_EQ(location.GetVideoType(), 0);
    EXPECT_EQ(location.FieldPeriod(), 0);
    struct Case {
        int64_t period;
        int32_t type;
        int64_t field;
    } cases[] = {{0, 0, 0},
                 {450450, 2, 450450},
                 {900900, 2, 450450},
                 {540000, 1, 540000},
                 {1080000, 1, 540000}};
    // A field period and a frame period of twice that give the same type: 450450 and 900900 give
    // type 2 with field 450450, 540000 and 1080000 give type 1 with field 540000, and 0 gives type
    // 0.
    for (const Case& c : cases) {
        location.SetVideoTypeFromPeriod(c.period);
        EXPECT_EQ(location.GetVideoType(), c.type) << c.period;
        EXPECT_EQ(location.FieldPeriod(), c.field) << c.period;
    }
    // Seconds convert at 27000000 ticks each, so 0.5 s is 13500000.
    location.SetSeconds(0.5);
    EXPECT_EQ(location.GetTime(), 13500000);
    EXPECT_DOUBLE_EQ(location.GetSeconds(), 0.5);
}

TEST(PGCTime, PrintsTimeCodesOrSeconds) {
    // One second of ticks prints as 00:00:01:00 at 25 frames and as seconds to four decimals when
    // the type is unknown.
    PGCTime location(27000000, "pgc1", "Intro");
    location.SetVideoType(PGCTime::kVideo25);
    std::ostringstream pal;
    location.Print(pal);
    EXPECT_EQ(pal.str(), "00:00:01:00 in PGC \"Intro\"");

    location.SetVideoType(PGCTime::kUnknownVideo);
    std::ostringstream seconds;
    PGCTime::Print(seconds, location);
    EXPECT_EQ(seconds.str(), "1.0000s in PGC \"Intro\"");

    // 30 frames of 900900 ticks is 27027000 ticks. That is exactly 1 s of 29.97 time code, 25.025
    // frames at 25 (still shown as 00:00:01:00) and 1.0010 s as seconds. Formatting for another
    // type leaves the stored type unchanged.
    PGCTime ntsc(30 * 900900, "pgc2", "Main");
    ntsc.SetVideoType(PGCTime::kVideo2997);
    EXPECT_EQ(ntsc.FormatTime(), "00:00:01:00");
    std::string text;
    ntsc.FormatTime(text, PGCTime::kVideo25);
    EXPECT_EQ(text, "00:00:01:00");
    ntsc.FormatTimeForPeriod(text, 0);
    EXPECT_EQ(text, "1.0010s");
    EXPECT_EQ(ntsc.GetVideoType(), PGCTime::kVideo2997);

    // 3661 seconds plus 12 frames of 1080000 ticks is one hour, one minute, one second and 12
    // frames.
    PGCTime late(int64_t{27000000} * 3661 + 12 * 1080000, "", "");
    late.SetVideoType(PGCTime::kVideo25);
    EXPECT_EQ(late.FormatTime(), "01:01:01:12");
}

}  // namespace
}  // namespace lumora
