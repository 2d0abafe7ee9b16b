/*
 * Runs a derived body on a std::thread that is created only when the suspension count, which
 * begins at 1, first drops to 0. All flags live in a State that the object and the running lambda
 * share. One mutex guards it, and one condition variable wakes its waiters, so stop requests,
 * resumes and exit waits all signal the same waiters. Destruction asks for a stop and waits up to
 * the stop timeout, then joins the thread, or detaches it when the body is still running.
 */
#include "runtime/threads.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <mutex>
#include <system_error>

#include "runtime/debug_output.h"
#include "runtime/errors.h"

namespace lumora {

// Shared with the running body, so that a detached body never touches freed synchronisation.
struct WinThread::State {
    std::mutex mutex;
    std::condition_variable changed;
    uint32_t suspend_count = 1;
    bool started = false;
    bool finished = false;
    bool stop_requested = false;
};

void ThreadSleep(uint32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

WinThread::WinThread() : state_(std::make_shared<State>()) {}

WinThread::~WinThread() {
    if (!thread_.joinable()) return;
    if (StopAndWait(stop_timeout_ms_)) {
        thread_.join();
        return;
    }
    DebugOutput("Thread will not exit.... killing thread\n");
    thread_.detach();
}

uint32_t WinThread::Suspend() {
    std::lock_guard lock(state_->mutex);
    // This is a post-increment, so the answer is the count before this suspension.
    return state_->suspend_count++;
}

uint32_t WinThread::Resume() {
    std::unique_lock lock(state_->mutex);
    const uint32_t previous = state_->suspend_count;
    // When the count is already 0, nothing changes and the answer is 0.
    if (previous == 0) return 0;
    if (--state_->suspend_count != 0) return previous;
    // Once the body exists, reaching 0 only wakes it from PauseWhileSuspended.
    if (state_->started) {
        state_->changed.notify_all();
        return previous;
    }
    try {
        thread_ = std::thread([state = state_, this] {
            bool stopped_before_start;
            {
                // Resume holds this mutex until it returns, so the body goes on only after started
                // has been set.
                std::lock_guard begin(state->mutex);
                stopped_before_start = state->stop_requested;
            }
            try {
                if (!stopped_before_start) Run();
            } catch (const std::exception& error) {
                DebugPrintf("Thread body ended with an exception: %s\n", error.what());
            } catch (...) {
                DebugPrintf("Thread body ended with an exception\n");
            }
            // finished is set even when Run threw, so WaitForExit is never left waiting on a body
            // that has ended.
            std::lock_guard done(state->mutex);
            state->finished = true;
            state->changed.notify_all();
        });
    } catch (const std::system_error& error) {
        // The count is restored and the lock released before throwing, so the object stays
        // unstarted and a later Resume can try again.
        state_->suspend_count = previous;
        lock.unlock();
        // A zero error code falls back to EAGAIN, and either value is negated.
        ThrowOSErr(error.code().value() != 0 ? -error.code().value() : -EAGAIN);
    }
    state_->started = true;
    return previous;
}

void WinThread::RequestStop() {
    std::lock_guard lock(state_->mutex);
    state_->stop_requested = true;
    state_->changed.notify_all();
}

bool WinThread::StopRequested() const {
    std::lock_guard lock(state_->mutex);
    return state_->stop_requested;
}

bool WinThread::WaitForExit(uint32_t milliseconds) {
    std::unique_lock lock(state_->mutex);
    if (!state_->started) return true;
    return state_->changed.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                    [this] { return state_->finished; });
}

bool WinThread::StopAndWait(uint32_t milliseconds) {
    RequestStop();
    return WaitForExit(milliseconds);
}

void WinThread::SetStopTimeout(uint32_t milliseconds) {
    stop_timeout_ms_ = milliseconds;
}

bool WinThread::SleepUnlessStopped(uint32_t milliseconds) {
    std::unique_lock lock(state_->mutex);
    // The predicate is checked first, so a stop asked for before the call makes it return false at
    // once.
    return !state_->changed.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                     [this] { return state_->stop_requested; });
}

void WinThread::PauseWhileSuspended() {
    std::unique_lock lock(state_->mutex);
    state_->changed.wait(lock,
                         [this] { return state_->suspend_count == 0 || state_->stop_requested; });
}

}  // namespace lumora
