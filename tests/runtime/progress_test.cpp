/*
 * Checks ProgressRange, an offset and a scale over a shared tickler: splitting into equal or
 * weighted consecutive shares, mapping a local fraction to offset + scale * fraction,
 * ProgressStepper reporting every interval-th step up to its total, and cancellation seen through
 * nested ranges. RecordingTickler keeps each reported fraction in order.
 */
#include "runtime/progress.h"

#include <gtest/gtest.h>

#include <vector>

namespace lumora {
namespace {

class RecordingTickler : public TickleImplBase {
  public:
    void Finish() override {}
    void Tickle(double fraction) override { reported.push_back(fraction); }
    // This sets the tickler's cancel flag through the base class, so every range holding this
    // tickler reports it.
    void Cancel() { SetCancelled(true); }
    std::vector<double> reported;
};

TEST(ProgressRange, SplitGivesConsecutiveEqualShares) {
    RecordingTickler tickler;
    // The arguments are an offset of 0.2 and a scale of 0.6, so three equal parts get a scale of
    // 0.2 each, starting at 0.2, 0.4 and 0.6.
    ProgressRange range(&tickler, 0.2, 0.6);
    std::vector<ProgressRange> parts = range.Split(3);
    ASSERT_EQ(parts.size(), 3u);
    const double starts[] = {0.2, 0.4, 0.6};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(parts[i].GetOffset(), starts[i], 1e-12);
        EXPECT_NEAR(parts[i].GetScale(), 0.2, 1e-12);
    }
    // This reports 0.4 + 0.2 * 0.5 = 0.5.
    parts[1].Map(0.5);
    ASSERT_EQ(tickler.reported.size(), 1u);
    EXPECT_NEAR(tickler.reported[0], 0.5, 1e-12);
    EXPECT_TRUE(range.Split(0).empty());
}

TEST(ProgressRange, SplitWeighted) {
    struct Case {
        std::vector<double> weights;
        std::vector<double> offsets;
        std::vector<double> scales;
    } cases[] = {
        {{1, 3}, {0.0, 0.25}, {0.25, 0.75}},
        {{0, 0, 0, 0}, {0.0, 0.25, 0.5, 0.75}, {0.25, 0.25, 0.25, 0.25}},  // no division by 0
        {{}, {}, {}},
        {{2, 0, 2}, {0.0, 0.5, 0.5}, {0.5, 0.0, 0.5}},
    };
    ProgressRange whole(nullptr);
    for (const Case& c : cases) {
        std::vector<ProgressRange> parts = whole.SplitWeighted(c.weights);
        ASSERT_EQ(parts.size(), c.offsets.size());
        for (std::size_t i = 0; i < parts.size(); ++i) {
            EXPECT_NEAR(parts[i].GetOffset(), c.offsets[i], 1e-12);
            EXPECT_NEAR(parts[i].GetScale(), c.scales[i], 1e-12);
        }
    }
}

TEST(ProgressStepper, ReportsEveryNthStepUpToTheTotal) {
    struct Case {
        uint32_t total;
        uint32_t interval;
        std::vector<double> expected;
    } cases[] = {
        {10, 3, {0.3, 0.6, 0.9}},
        {4, 1, {0.25, 0.5, 0.75, 1.0}},
        {10, 0, {}},  // no interval: nothing, and no division by zero
        {0, 1, {}},
    };
    for (const Case& c : cases) {
        RecordingTickler tickler;
        ProgressStepper stepper(ProgressRange(&tickler), c.total, c.interval);
        for (int i = 0; i < 12; ++i) stepper.Step();
        ASSERT_EQ(tickler.reported.size(), c.expected.size()) << c.total << "/" << c.interval;
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_NEAR(tickler.reported[i], c.expected[i], 1e-12);
        }
    }
}

TEST(ProgressRange, CancellationAndMissingTickler) {
    RecordingTickler tickler;
    ProgressRange range(&tickler);
    // A part taken from Split keeps the parent's tickler, which is how it sees the cancellation
    // made afterwards.
    ProgressRange nested = range.Split(4)[2];
    EXPECT_FALSE(nested.IsCancelled());
    tickler.Cancel();
    EXPECT_TRUE(nested.IsCancelled());

    // A default range has no tickler, so Map reports nowhere and it is never cancelled.
    ProgressRange none;
    none.Map(0.5);  // nothing to report to
    EXPECT_FALSE(none.IsCancelled());
}

}  // namespace
}  // namespace lumora
