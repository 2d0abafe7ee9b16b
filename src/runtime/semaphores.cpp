/*
 * Builds events and one-count semaphores from a mutex and condition variable; the binary semaphore
 * wraps an auto-reset event, and every timed wait goes through one helper that treats two values
 * as unbounded.
 */
#include "runtime/semaphores.h"

#include <chrono>

namespace lumora {
namespace {

// Waits for the predicate, bounded unless the time means "no limit"; answers the predicate.
template <typename Predicate>
bool WaitFor(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, uint32_t milliseconds,
             Predicate predicate) {
    // Both kWaitForever and all bits set wait without a limit.
    if (milliseconds == kWaitForever || milliseconds == 0xFFFFFFFF) {
        cv.wait(lock, predicate);
        return true;
    }
    return cv.wait_for(lock, std::chrono::milliseconds(milliseconds), predicate);
}

}  // namespace

WinEvent::WinEvent(bool manual_reset, bool initially_set)
    : manual_reset_(manual_reset), set_(initially_set) {}

bool WinEvent::Set() {
    {
        std::lock_guard lock(mutex_);
        set_ = true;
    }
    // Notifies after the lock is released; a manual-reset event admits every waiter, an auto-reset
    // one only one.
    if (manual_reset_) {
        changed_.notify_all();
    } else {
        changed_.notify_one();
    }
    return true;
}

bool WinEvent::Reset() {
    std::lock_guard lock(mutex_);
    set_ = false;
    return true;
}

int WinEvent::Wait(uint32_t milliseconds) {
    std::unique_lock lock(mutex_);
    if (!WaitFor(changed_, lock, milliseconds, [this] { return set_; })) return 0;
    // An auto-reset event is consumed under the lock, so only one waiter passes per Set.
    if (!manual_reset_) set_ = false;
    return 1;
}

WinSemaphore::WinSemaphore(int32_t initial_count) : count_(initial_count > 0 ? 1 : 0) {}

bool WinSemaphore::Signal() {
    {
        std::lock_guard lock(mutex_);
        // Refusing a second signal keeps the count at most 1.
        if (count_ >= 1) return false;
        count_ = 1;
    }
    available_.notify_one();
    return true;
}

void WinSemaphore::Wait() {
    std::unique_lock lock(mutex_);
    available_.wait(lock, [this] { return count_ > 0; });
    --count_;
}

WinBinarySemaphore::WinBinarySemaphore() : event_(false, false) {}

bool WinBinarySemaphore::Signal() {
    return event_.Set();
}

int32_t WinBinarySemaphore::Wait(uint32_t milliseconds) {
    return event_.Wait(milliseconds) == 1 ? 0 : -1;
}

}  // namespace lumora
