/*
 * Checks CorvoStatus, a progress record with text, total, done count, timing, a cancel flag, and
 * an optional parent and observer. It covers update calls, percent and remaining-time estimates,
 * cancellation across parent and child, the overridable cancel check, Reset, and whole values read
 * from another thread during writes. CountingStatus counts Update calls and then runs the base
 * Update.
 */
#include "runtime/status.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "runtime/ticks.h"

namespace lumora {
namespace {

// Counts the updates it receives, as an imager's display would.
class CountingStatus : public CorvoStatus {
  public:
    using CorvoStatus::CorvoStatus;
    void Update() override {
        ++updates;
        // Calling the base keeps its behaviour, including whatever reaches the parent.
        CorvoStatus::Update();
    }
    int updates = 0;
};

TEST(CorvoStatus, SetTextUpdatesOnlyOnChange) {
    CountingStatus parent;
    CountingStatus status(&parent);
    status.SetText("Writing");
    // The text is unchanged, so no second update is sent. SetDone below always sends one.
    status.SetText("Writing");
    EXPECT_EQ(status.updates, 1);
    EXPECT_EQ(parent.updates, 1);
    EXPECT_EQ(status.GetText(), "Writing");
    status.SetDone(5);
    EXPECT_EQ(status.updates, 2);
}

TEST(CorvoStatus, SetMessageUsesTheBuiltInTextWithoutFiles) {
    CorvoStatus status;
    status.SetMessage(CorvoMessage(-19400, kDomainHL, "Writing image"));
    EXPECT_EQ(status.GetText(), "Writing image");
}

TEST(CorvoStatus, Percent) {
    struct Case {
        int64_t total;
        int64_t done;
        int64_t percent;
    } cases[] = {{0, 0, 0}, {0, 50, 0}, {200, 50, 25}, {3, 1, 33}, {100, 150, 150}};
    for (const Case& c : cases) {
        CorvoStatus status;
        status.SetTotal(c.total);
        status.SetDone(c.done);
        EXPECT_EQ(status.GetPercent(), c.percent) << c.total << "/" << c.done;
    }
}

TEST(CorvoStatus, EstimatesFromRateOrExpectedDuration) {
    CorvoStatus status;
    status.SetTotal(1000);
    // With no start time there is no rate to estimate from.
    EXPECT_EQ(status.GetRemainingSeconds(true), CorvoStatus::kNoEstimate);

    const int64_t start = GetTickCountMs() - 10000;
    status.SetStartTime(start);
    status.SetDone(250);
    status.SetUpdateTime(start + 10000);  // 250 in 10 s: 750 left take 30 s
    EXPECT_EQ(status.GetRemainingSeconds(true), 30);

    status.Mark();
    // Right after Mark, nothing is done since the mark, so there is no rate yet.
    EXPECT_EQ(status.GetRemainingSeconds(false), CorvoStatus::kNoEstimate);
    status.SetDone(500);
    status.SetUpdateTime(start + 15000);  // 250 more in 5 s since the mark: 500 left take 10 s
    EXPECT_EQ(status.GetRemainingSeconds(false), 10);

    // With an expected duration set, the percent follows elapsed time instead of done over total.
    // Twelve seconds of ten read as 100, neither 50 nor 120.
    status.SetExpectedDuration(10000);
    status.SetStartTime(GetTickCountMs() - 12000);
    EXPECT_EQ(status.GetRemainingSeconds(true), 0);
    EXPECT_EQ(status.GetPercent(), 100);
}

TEST(CorvoStatus, CancellationReachesTheParent) {
    CorvoStatus parent;
    CorvoStatus child(&parent);
    parent.SetCancel(true);
    EXPECT_TRUE(child.IsCancelled());
    parent.SetCancel(false);
    child.SetCancel(true);
    // A child's SetCancel also sets the parent's flag.
    EXPECT_TRUE(parent.IsCancelled());
    // Without an observer, Reset returns 0 and clears only the child's own flag.
    EXPECT_EQ(child.Reset(), 0);
    EXPECT_TRUE(child.IsCancelled());  // its own flag is clear, the parent's is not
    parent.SetCancel(false);
    EXPECT_FALSE(child.IsCancelled());
}

// Raises its own cancel error once cancelled, as the disc imager does.
class CancellingStatus : public CorvoStatus {
  public:
    using CorvoStatus::CorvoStatus;
    void CheckCancel() override {
        if (IsCancelled()) throw std::runtime_error("User cancel");
    }
};

TEST(CorvoStatus, CancelCheckReachesTheOverrideThroughParentsAndItsOtherName) {
    CancellingStatus imager;
    CorvoStatus child(&imager);
    // Neither call throws until the imager is cancelled. After that, the child's check and Idle
    // both reach the imager's override.
    child.CheckCancel();
    child.Idle();
    imager.SetCancel(true);
    EXPECT_THROW(child.CheckCancel(), std::runtime_error);
    EXPECT_THROW(child.Idle(), std::runtime_error);
    EXPECT_THROW(imager.Idle(), std::runtime_error);
}

TEST(CorvoStatus, ResetRestoresConstructionAndAsksTheObserver) {
    struct Observer : CorvoStatusObserver {
        // The observer sees the status already reset: the first flag is back to true, so it
        // returns 7.
        int32_t StatusReset(CorvoStatus& status) override { return status.GetFirstFlag() ? 7 : 1; }
    } observer;
    CorvoStatus status(nullptr, &observer);
    status.SetText("x");
    status.SetTotal(10);
    status.SetDone(3);
    status.SetFirstFlag(false);
    status.SetCancel(true);
    EXPECT_EQ(status.Reset(), 7);
    EXPECT_EQ(status.GetText(), "");
    EXPECT_EQ(status.GetTotal(), 0);
    EXPECT_EQ(status.GetDone(), 0);
    EXPECT_EQ(status.GetStartTime(), 0);
    EXPECT_FALSE(status.IsCancelled());
}

TEST(CorvoStatus, ReadersOnAnotherThreadSeeWholeValues) {
    CorvoStatus status;
    // Done stays below the total of 2^20 for all 20000 writes, so any whole read gives a percent
    // of at most 100.
    status.SetTotal(1 << 20);
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        while (!stop) {
            std::string text = status.GetText();
            EXPECT_TRUE(text.empty() || text == "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa" ||
                        text == "b");
            EXPECT_LE(status.GetPercent(), 100);
        }
    });
    for (int i = 0; i < 20000; ++i) {
        // Alternating a long text and a short one means a torn read would match neither.
        status.SetText(i % 2 ? "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa" : "b");
        status.SetDone(i % (1 << 20));
    }
    stop = true;
    reader.join();
}

}  // namespace
}  // namespace lumora
