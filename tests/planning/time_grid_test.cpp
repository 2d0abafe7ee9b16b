#include "planning/time_grid.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "runtime/assertion.h"

namespace lumora {
namespace {

constexpr int64_t kField = 540000;

class TimeGridTest : public ::testing::Test {
  protected:
    // One run of five points from 0: 0, 540000, ..., 2160000.
    void FillFive() {
        ASSERT_EQ(grid_.AddGridPointFill(0), 0u);
        ASSERT_EQ(grid_.AddGridPointFill(kField), 1u);
        ASSERT_EQ(grid_.AddGridPointFill(4 * kField), 4u);
    }

    TimeGrid grid_{kField};
};

TEST_F(TimeGridTest, FillLengthensTheLastRunAndStartsARunOffTheGrid) {
    FillFive();
    ASSERT_EQ(grid_.Runs().size(), 1u);
    EXPECT_EQ(grid_.Runs()[0].count, 5u);
    EXPECT_EQ(grid_.AddGridPointFill(5 * kField), 5u);
    EXPECT_EQ(grid_.Runs()[0].count, 6u);
    EXPECT_EQ(grid_.AddGridPointFill(4000000), 7u);
    ASSERT_EQ(grid_.Runs().size(), 2u);
    EXPECT_EQ(grid_.Runs()[0].count, 7u);
    EXPECT_EQ(grid_.Runs()[1].start, 4000000);
    EXPECT_EQ(grid_.UnitAtOffset(7), 4000000);
    EXPECT_EQ(grid_.UnitAtOffset(9), 5080000);
    EXPECT_EQ(grid_.UnitAtOffset(3), 3 * kField);
}

TEST_F(TimeGridTest, FillJustOverOneSpacingAfterTheRunLeavesTheRun) {
    FillFive();
    grid_.AddGridPointFill(5 * kField);
    EXPECT_EQ(grid_.AddGridPointFill(3500000), 6u);
    EXPECT_EQ(grid_.Runs()[0].count, 6u);
    EXPECT_EQ(grid_.Runs()[1].start, 3500000);
}

TEST_F(TimeGridTest, TimesBetweenPointsAreRefused) {
    FillFive();
    try {
        grid_.AddGridPointFill(4 * kField + kField / 2);
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "TimeGrid::AddGridPointFill -- Time not on field boundary.");
    }
    EXPECT_EQ(grid_.Runs()[0].count, 5u);
    EXPECT_THROW(grid_.AddGridPointFill(-kField), std::runtime_error);  // before the first run
    try {
        grid_.AddGridPoint(kField / 3);
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "TimeGrid::AddGridPoint -- Time not on field boundary.");
    }
}

TEST_F(TimeGridTest, AddGridPointNeverFills) {
    FillFive();
    EXPECT_EQ(grid_.AddGridPoint(6 * kField), 5u);
    EXPECT_EQ(grid_.Runs().size(), 2u);
    TimeGrid other(kField);
    other.AddGridPointFill(0);
    other.AddGridPointFill(4 * kField);
    EXPECT_EQ(other.AddGridPoint(5 * kField), 5u);
    EXPECT_EQ(other.Runs().size(), 1u);
    EXPECT_EQ(other.Runs()[0].count, 6u);
}

TEST_F(TimeGridTest, OffsetAtTime) {
    FillFive();
    grid_.AddGridPoint(10 * kField);  // a second run after a gap
    EXPECT_EQ(grid_.OffsetAtTime(kField + 1), 1u);
    EXPECT_EQ(grid_.OffsetAtTime(-5), 0u);
    EXPECT_EQ(grid_.OffsetAtTime(2 * kField), 2u);
    EXPECT_EQ(grid_.OffsetAtTime(7 * kField), 5u);  // in the gap: the next run's first point
    EXPECT_EQ(grid_.OffsetAtTime(99 * kField), 5u);
}

// Lengthening a run that is not the last would move every later offset a list keeps.
TEST_F(TimeGridTest, LengtheningAnEarlierRunIsAnInternalError) {
    FillFive();
    const uint32_t later = grid_.AddGridPoint(20 * kField);
    const uint32_t saved_modes = SetAssertionModes(kAssertThrow);
    EXPECT_THROW(grid_.AddGridPoint(5 * kField), AssertionException);
    EXPECT_THROW(grid_.AddGridPointFill(5 * kField), AssertionException);
    SetAssertionModes(saved_modes);
    EXPECT_EQ(grid_.Runs()[0].count, 5u);
    EXPECT_EQ(grid_.UnitAtOffset(later), 20 * kField);
    EXPECT_EQ(grid_.AddGridPoint(3 * kField), 3u);  // points inside an earlier run are fine
}

// The bisection and the last-run fast path agree with a plain walk over many runs.
TEST_F(TimeGridTest, ManyRunsAnswerLikeAWalk) {
    TimeGrid grid(100);
    int64_t time = 0;
    for (int run = 0; run < 500; ++run) {
        for (int point = 0; point < 3; ++point) grid.AddGridPoint(time + point * 100);
        time += 1000 + run % 7;
    }
    ASSERT_EQ(grid.Runs().size(), 500u);
    uint32_t offset = 0;
    for (const TimeGrid::Run& run : grid.Runs()) {
        for (uint32_t k = 0; k < run.count; ++k, ++offset) {
            const int64_t point = run.start + int64_t{k} * 100;
            EXPECT_EQ(grid.UnitAtOffset(offset), point);
            EXPECT_EQ(grid.OffsetAtTime(point), offset);
            EXPECT_EQ(grid.OffsetAtTime(point + 50), offset);
        }
    }
}

}  // namespace
}  // namespace lumora
