#include "runtime/threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "runtime/debug_output.h"

namespace lumora {
namespace {

using Clock = std::chrono::steady_clock;

long ElapsedMs(Clock::time_point since) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

class FlagThread : public CorvoThread {
  public:
    ~FlagThread() override { StopAndWait(5000); }
    std::atomic<int> runs{0};

  protected:
    void Run() override { ++runs; }
};

TEST(Threads, CreatedSuspendedRunsOnlyOnceResumed) {
    FlagThread thread;
    EXPECT_EQ(thread.Suspend(), 1u);
    ThreadSleep(30);
    EXPECT_EQ(thread.Resume(), 2u);
    ThreadSleep(30);
    EXPECT_EQ(thread.runs, 0);
    EXPECT_EQ(thread.Resume(), 1u);
    ASSERT_TRUE(thread.WaitForExit(5000));
    EXPECT_EQ(thread.runs, 1);
    EXPECT_EQ(thread.Resume(), 0u);  // a running or ended thread has nothing left to resume
}

TEST(Threads, NeverStartedThreadIsDestroyedSilently) {
    ::testing::internal::CaptureStdout();
    { FlagThread thread; }
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

TEST(Threads, EndedThreadIsDestroyedSilently) {
    ::testing::internal::CaptureStdout();
    {
        FlagThread thread;
        thread.Resume();
        ASSERT_TRUE(thread.WaitForExit(5000));
    }
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

// A body that polls like a status thread and honours a stop request at once.
class PollingThread : public CorvoThread {
  public:
    ~PollingThread() override { StopAndWait(5000); }
    std::atomic<int> polls{0};

  protected:
    void Run() override {
        do {
            ++polls;
        } while (SleepUnlessStopped(1000));
    }
};

TEST(Threads, StopRequestEndsASleepingBodyAtOnce) {
    auto start = Clock::now();
    ::testing::internal::CaptureStdout();
    {
        PollingThread thread;
        thread.Resume();
        while (thread.polls == 0) ThreadSleep(1);
    }
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_LT(ElapsedMs(start), 900);
}

std::atomic<bool> g_release{false};
std::atomic<bool> g_stuck_body_started{false};
std::atomic<bool> g_stuck_body_ended{false};

// A body that ignores stop requests until the test releases it; it uses no members, so it may
// outlive its object.
class StuckThread : public CorvoThread {
  public:
    ~StuckThread() override { StopAndWait(50); }

  protected:
    void Run() override {
        g_stuck_body_started = true;
        while (!g_release) ThreadSleep(1);
        g_stuck_body_ended = true;
    }
};

TEST(Threads, DestroyingAThreadThatWillNotEndReturnsAfterABoundedWait) {
    g_release = false;
    g_stuck_body_started = false;
    g_stuck_body_ended = false;
    auto start = Clock::now();
    DebugOutputCapture debug;
    {
        StuckThread thread;
        thread.SetStopTimeout(50);
        thread.Resume();
        while (!g_stuck_body_started) ThreadSleep(1);
    }
    EXPECT_EQ(debug.Text(), "Thread will not exit.... killing thread\n");
    EXPECT_GE(ElapsedMs(start), 100);
    EXPECT_LT(ElapsedMs(start), 2000);
    g_release = true;  // the detached body is not killed; let it end before the process does
    while (!g_stuck_body_ended) ThreadSleep(1);
}

class PausingThread : public CorvoThread {
  public:
    ~PausingThread() override { StopAndWait(5000); }
    std::atomic<int> steps{0};

  protected:
    void Run() override {
        while (!StopRequested()) {
            PauseWhileSuspended();
            ++steps;
            ThreadSleep(1);
        }
    }
};

TEST(Threads, SuspendPausesARunningBodyAtItsNextCheck) {
    PausingThread thread;
    thread.Resume();
    while (thread.steps < 3) ThreadSleep(1);
    thread.Suspend();
    ThreadSleep(100);  // long enough for the body to reach its check even on a loaded machine
    int paused_at = thread.steps;
    ThreadSleep(30);
    EXPECT_EQ(thread.steps, paused_at);
    thread.Resume();
    while (thread.steps <= paused_at) ThreadSleep(1);
}

TEST(BinarySemaphore, SignalLetsOneWaitThrough) {
    CorvoBinarySemaphore semaphore;
    auto start = Clock::now();
    EXPECT_EQ(semaphore.Wait(10), -1);
    EXPECT_GE(ElapsedMs(start), 10);

    semaphore.Signal();
    semaphore.Signal();  // a second signal before the wait is lost
    start = Clock::now();
    EXPECT_EQ(semaphore.Wait(kWaitForever), 0);
    EXPECT_LT(ElapsedMs(start), 1000);
    EXPECT_EQ(semaphore.Wait(10), -1);
    EXPECT_EQ(semaphore.GetHandle().Set(), true);
    EXPECT_EQ(semaphore.Wait(0), 0);
}

TEST(Semaphore, CountNeverExceedsOne) {
    CorvoSemaphore semaphore(0);
    EXPECT_TRUE(semaphore.Signal());
    EXPECT_FALSE(semaphore.Signal());
    semaphore.Wait();
    std::atomic<bool> passed{false};
    std::thread waiter([&] {
        semaphore.Wait();
        passed = true;
    });
    ThreadSleep(20);
    EXPECT_FALSE(passed);  // the second signal added nothing
    semaphore.Signal();
    waiter.join();
    EXPECT_TRUE(passed);
}

TEST(Event, ManualResetStaysSetAutoResetAdmitsOne) {
    WinEvent manual(true, false);
    EXPECT_EQ(manual.Wait(5), 0);
    manual.Set();
    EXPECT_EQ(manual.Wait(5), 1);
    EXPECT_EQ(manual.Wait(5), 1);
    manual.Reset();
    EXPECT_EQ(manual.Wait(5), 0);

    WinEvent automatic(false, true);
    EXPECT_EQ(automatic.Wait(5), 1);
    EXPECT_EQ(automatic.Wait(5), 0);
}

// Producer and consumer hand a token back and forth as a ring's two semaphores do; a lost
// wake-up would hang one side and fail the bounded waits.
TEST(Semaphores, PingPongUnderTwoThreadsLosesNoWakeUp) {
    constexpr int kRounds = 20000;
    CorvoBinarySemaphore ping, pong;
    CorvoSemaphore slots(1), items(0);
    std::atomic<int> failures{0};
    std::thread other([&] {
        for (int i = 0; i < kRounds; ++i) {
            if (ping.Wait(5000) != 0) ++failures;
            pong.Signal();
            items.Wait();
            slots.Signal();
        }
    });
    for (int i = 0; i < kRounds; ++i) {
        ping.Signal();
        if (pong.Wait(5000) != 0) ++failures;
        slots.Wait();
        items.Signal();
    }
    other.join();
    EXPECT_EQ(failures, 0);
}

}  // namespace
}  // namespace lumora
