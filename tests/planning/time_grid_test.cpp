/*
 * Tests TimeGrid, which maps times to dense offsets by storing runs of evenly spaced points, each
 * a start and a count, with offsets counted across the runs in order. AddGridPoint joins a time to
 * the run it reaches or opens a new run past the end, while AddGridPointFill first lengthens the
 * last run up to one spacing before the time. A time not exactly on a run's spacing is refused
 * with std::runtime_error, and lengthening any run but the last trips an assertion because later
 * offsets would move. A literal reference model is compared with the grid on random input.
 */
#include "planning/time_grid.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <vector>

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
    // 5 * kField equals the run's end (start + count * spacing), so it lengthens run 0 to 6
    // points.
    EXPECT_EQ(grid_.AddGridPointFill(5 * kField), 5u);
    EXPECT_EQ(grid_.Runs()[0].count, 6u);
    // Fill first lengthens run 0 up to 4000000 - 540000 = 3460000, which adds the point 3240000
    // (count 7, end 3780000); 4000000 is still past the end, so it opens run 1 at offset 7.
    EXPECT_EQ(grid_.AddGridPointFill(4000000), 7u);
    ASSERT_EQ(grid_.Runs().size(), 2u);
    EXPECT_EQ(grid_.Runs()[0].count, 7u);
    EXPECT_EQ(grid_.Runs()[1].start, 4000000);
    EXPECT_EQ(grid_.UnitAtOffset(7), 4000000);
    // Offset 9 is the third point of run 1: 4000000 + 2 * 540000 = 5080000.
    EXPECT_EQ(grid_.UnitAtOffset(9), 5080000);
    EXPECT_EQ(grid_.UnitAtOffset(3), 3 * kField);
}

TEST_F(TimeGridTest, FillJustOverOneSpacingAfterTheRunLeavesTheRun) {
    FillFive();
    grid_.AddGridPointFill(5 * kField);
    // The last point is 2700000; filling up to 3500000 - 540000 = 2960000 adds no whole point, so
    // the run stays at 6 and 3500000 opens run 1 at offset 6.
    EXPECT_EQ(grid_.AddGridPointFill(3500000), 6u);
    EXPECT_EQ(grid_.Runs()[0].count, 6u);
    EXPECT_EQ(grid_.Runs()[1].start, 3500000);
}

TEST_F(TimeGridTest, TimesBetweenPointsAreRefused) {
    FillFive();
    try {
        // 2430000 lies inside run 0 but halfway between points, so the add is refused and the run
        // keeps its 5 points.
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
    // 3240000 is past the run's end of 2700000 and nothing is filled, so a new run starts at
    // offset 5.
    EXPECT_EQ(grid_.AddGridPoint(6 * kField), 5u);
    EXPECT_EQ(grid_.Runs().size(), 2u);
    TimeGrid other(kField);
    other.AddGridPointFill(0);
    other.AddGridPointFill(4 * kField);
    // 5 * kField is exactly the run's end, so even AddGridPoint lengthens the last run, here to 6
    // points.
    EXPECT_EQ(other.AddGridPoint(5 * kField), 5u);
    EXPECT_EQ(other.Runs().size(), 1u);
    EXPECT_EQ(other.Runs()[0].count, 6u);
}

TEST_F(TimeGridTest, OffsetAtTime) {
    FillFive();
    grid_.AddGridPoint(10 * kField);  // a second run after a gap
    // A time between points maps to the point at or before it.
    EXPECT_EQ(grid_.OffsetAtTime(kField + 1), 1u);
    EXPECT_EQ(grid_.OffsetAtTime(-5), 0u);
    EXPECT_EQ(grid_.OffsetAtTime(2 * kField), 2u);
    EXPECT_EQ(grid_.OffsetAtTime(7 * kField), 5u);  // in the gap: the next run's first point
    // Past the last run the answer stays 5, the only point of that run.
    EXPECT_EQ(grid_.OffsetAtTime(99 * kField), 5u);
}

// Lengthening a run that is not the last would move every later offset a list keeps.
TEST_F(TimeGridTest, LengtheningAnEarlierRunIsAnInternalError) {
    FillFive();
    const uint32_t later = grid_.AddGridPoint(20 * kField);
    // kAssertThrow turns the internal assertion into an AssertionException the test can catch; the
    // earlier modes are restored afterwards.
    const uint32_t saved_modes = SetAssertionModes(kAssertThrow);
    // 5 * kField is run 0's end, so joining it would lengthen run 0 and shift the offset of the
    // point at 20 * kField.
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
        // Runs start 1000 to 1006 apart but span only 300, so the first point of each opens a new
        // run: 500 runs of 3 points.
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
            // Halfway to the next point still gives the earlier offset.
            EXPECT_EQ(grid.OffsetAtTime(point + 50), offset);
        }
    }
}

// The grid's rules read literally: a walk from the first run, extension before the check. It
// marks where the rules would lengthen a run that is not the last.
struct ReferenceGrid {
    // Outcome of one add: refused expects a runtime_error, moves_offsets an assertion, and
    // otherwise offset is the value the grid must return.
    struct Answer {
        bool refused = false;
        bool moves_offsets = false;
        uint32_t offset = 0;
    };

    int64_t spacing;
    std::vector<TimeGrid::Run> runs;

    // One past the last point; a time equal to End still reaches the run and lengthens it by one.
    int64_t End(const TimeGrid::Run& run) const { return run.start + run.count * spacing; }
    size_t Find(int64_t t, uint32_t& base) const {
        base = 0;
        size_t r = 0;
        // Skips every run that ends before t, adding its count to base; a result of runs.size()
        // means t is past every run.
        for (; r < runs.size() && t > End(runs[r]); ++r) base += runs[r].count;
        return r;
    }
    // Grows run r to reach t, e.g. start 0, spacing 100, t 450 gives n = 5; the result says
    // whether a later run's offsets would move.
    bool Extend(size_t r, int64_t t) {
        const int64_t n = (t - runs[r].start) / spacing + 1;
        if (runs[r].count >= n) return false;
        runs[r].count = static_cast<uint32_t>(n);
        return r + 1 != runs.size();
    }
    bool On(const TimeGrid::Run& run, int64_t t) const {
        const int64_t index = (t - run.start) / spacing;
        // t must be a real point of the run: not before the start, within the count and exactly on
        // the spacing.
        return t >= run.start && index < run.count && run.start + index * spacing == t;
    }
    Answer Checked(size_t r, uint32_t base, int64_t t) {
        const std::vector<TimeGrid::Run> saved = runs;
        Answer answer;
        answer.moves_offsets = Extend(r, t);
        if (!On(runs[r], t)) answer.refused = true;
        answer.offset = base + static_cast<uint32_t>((t - runs[r].start) / spacing);
        // A refused or offset-moving add restores the saved runs, since the grid's runs are
        // compared after every step.
        if (answer.refused || answer.moves_offsets) runs = saved;
        return answer;
    }
    Answer Add(int64_t t) {
        uint32_t base = 0;
        const size_t r = Find(t, base);
        if (r == runs.size()) {
            // Past every run a one-point run opens at offset base, the total count so far.
            runs.push_back({1, t});
            return {false, false, base};
        }
        return Checked(r, base, t);
    }
    Answer Fill(int64_t t) {
        if (runs.empty()) {
            runs.push_back({1, t});
            return {};
        }
        uint32_t base = 0;
        const size_t r = Find(t, base);
        if (r != runs.size()) return Checked(r, base, t);
        // Find counted the last run into base; it is taken off again because that run may grow
        // before the offset is worked out.
        base -= runs.back().count;
        // The return is ignored because lengthening the last run moves no later offset.
        Extend(runs.size() - 1, t - spacing);
        // After the fill, t either opens a new run after the lengthened one or sits on its end and
        // joins it.
        if (t > End(runs.back())) {
            const uint32_t offset = base + runs.back().count;
            runs.push_back({1, t});
            return {false, false, offset};
        }
        return Checked(runs.size() - 1, base, t);
    }
};

// Random rising times, mostly on the grid, some shifted or in the past, through both adds.
TEST(TimeGridRandomTest, AnswersAsTheRulesReadLiterally) {
    // A fresh seed each run, traced and recorded so a failing sequence can be replayed.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    ::testing::Test::RecordProperty("seed", std::to_string(seed));
    std::mt19937 random(seed);
    const uint32_t saved_modes = SetAssertionModes(kAssertThrow);
    int moved = 0;
    int refused = 0;
    for (int round = 0; round < 20; ++round) {
        TimeGrid grid(100);
        ReferenceGrid reference{100, {}};
        // The start lies between -500 and 499, so times before zero and off the 100 spacing appear
        // from the first step.
        int64_t time = static_cast<int64_t>(random() % 1000) - 500;
        for (int step = 0; step < 300; ++step) {
            // Six of eight steps move by whole spacings, one moves 0 to 249 to leave the grid, and
            // one steps back into earlier runs.
            switch (random() % 8) {
                case 0:
                    time += static_cast<int64_t>(random() % 250);  // off the grid
                    break;
                case 1:
                    time -= static_cast<int64_t>(random() % 5) * 100;  // back into earlier runs
                    break;
                default:
                    time += static_cast<int64_t>(random() % 4) * 100;
            }
            const bool fill = random() % 2 == 0;
            const ReferenceGrid::Answer expected =
                fill ? reference.Fill(time) : reference.Add(time);
            moved += expected.moves_offsets;
            refused += expected.refused;
            // An offset-moving add must raise the assertion, a refused one a runtime_error, and
            // any other must return the reference offset.
            if (expected.moves_offsets) {
                EXPECT_THROW(fill ? grid.AddGridPointFill(time) : grid.AddGridPoint(time),
                             AssertionException);
            } else if (expected.refused) {
                EXPECT_THROW(fill ? grid.AddGridPointFill(time) : grid.AddGridPoint(time),
                             std::runtime_error);
            } else {
                EXPECT_EQ(fill ? grid.AddGridPointFill(time) : grid.AddGridPoint(time),
                          expected.offset);
            }
            // After every step, throwing ones included, the grid's runs must equal the
            // reference's.
            ASSERT_EQ(grid.Runs().size(), reference.runs.size()) << step;
            for (size_t r = 0; r < grid.Runs().size(); ++r) {
                ASSERT_EQ(grid.Runs()[r].count, reference.runs[r].count);
                ASSERT_EQ(grid.Runs()[r].start, reference.runs[r].start);
            }
        }
    }
    SetAssertionModes(saved_modes);
    // Both error paths must have been hit at least once across the 20 rounds, or the comparison
    // never exercised them.
    EXPECT_GT(moved, 0);
    EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace lumora
