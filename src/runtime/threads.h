#pragma once

#include <cstdint>
#include <memory>
#include <thread>

#include "runtime/semaphores.h"

namespace lumora {

/// Sleeps the calling thread.
void ThreadSleep(uint32_t milliseconds);

/// A thread object: created suspended, runs `Run` once resumed.
class BaseThread {
  public:
    virtual ~BaseThread() = default;
    /// Adds one suspension; answers the previous count.
    virtual uint32_t Suspend() = 0;
    /// Removes one suspension; answers the previous count.
    virtual uint32_t Resume() = 0;

  protected:
    /// The thread's body.
    virtual void Run() = 0;
};

/// A thread over std::thread. It starts when the first Resume brings the suspension count to 0.
/// A thread is never killed: destruction asks the body to stop, waits a bounded time, and when
/// the body still runs detaches it with the line "Thread will not exit.... killing thread" in
/// the debug output. Every derived class calls StopAndWait in its own destructor, so that the body
/// has ended (or, stopped before it began, never runs) before the derived part goes away.
class WinThread : public BaseThread {
  public:
    /// How long destruction waits for the body by default.
    static constexpr uint32_t kDefaultStopTimeoutMs = 2000;

    WinThread();
    ~WinThread() override;
    WinThread(const WinThread&) = delete;
    WinThread& operator=(const WinThread&) = delete;

    /// Adds one suspension; a running body pauses at its next PauseWhileSuspended.
    uint32_t Suspend() override;
    /// Removes one suspension; the first that reaches 0 starts the thread ('OSer' on failure).
    uint32_t Resume() override;

    /// Asks the body to stop; wakes SleepUnlessStopped and PauseWhileSuspended.
    void RequestStop();
    /// True once a stop was asked for.
    bool StopRequested() const;
    /// Waits until the body has ended (true), or the time has passed (false); true when the
    /// thread was never started.
    bool WaitForExit(uint32_t milliseconds);
    /// RequestStop, then WaitForExit.
    bool StopAndWait(uint32_t milliseconds);
    /// How long destruction waits for the body.
    void SetStopTimeout(uint32_t milliseconds);

  protected:
    /// Sleeps unless a stop is asked for; false when the sleep ended because of a stop.
    bool SleepUnlessStopped(uint32_t milliseconds);
    /// Blocks while the thread is suspended (and no stop is asked for).
    void PauseWhileSuspended();

  private:
    struct State;
    std::shared_ptr<State> state_;
    std::thread thread_;
    uint32_t stop_timeout_ms_ = kDefaultStopTimeoutMs;
};

/// The library's thread class that the data mover and the status threads derive from.
class CorvoThread : public WinThread {};

}  // namespace lumora
