#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace lumora {

/// A wait time that means "no limit".
inline constexpr uint32_t kWaitForever = 0x7FFFFFFF;

/// An event: manual-reset events stay set until reset; auto-reset events let one waiter through
/// per Set.
class WinEvent {
  public:
    WinEvent(bool manual_reset, bool initially_set);
    WinEvent(const WinEvent&) = delete;
    WinEvent& operator=(const WinEvent&) = delete;
    virtual ~WinEvent() = default;

    /// Sets the event and wakes the waiters it admits; always true.
    bool Set();
    /// Clears the event; always true.
    bool Reset();
    /// 1 when the event was set within the time (kWaitForever: no limit), else 0.
    int Wait(uint32_t milliseconds);

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool manual_reset_;
    bool set_;
};

/// A semaphore whose count never goes above 1.
class BaseSemaphore {
  public:
    virtual ~BaseSemaphore() = default;
    /// Adds one count; false (and no change) when the count is already 1.
    virtual bool Signal() = 0;
    /// Waits without limit for a count and takes it.
    virtual void Wait() = 0;
};

/// The counting semaphore with a ceiling of one.
class WinSemaphore : public BaseSemaphore {
  public:
    /// Starts with the given count (0 or 1; more is taken as 1).
    explicit WinSemaphore(int32_t initial_count);
    bool Signal() override;
    void Wait() override;

  private:
    std::mutex mutex_;
    std::condition_variable available_;
    int32_t count_;
};

/// The library's semaphore.
class CorvoSemaphore : public WinSemaphore {
  public:
    using WinSemaphore::WinSemaphore;
};

/// A binary semaphore over an auto-reset event: one Wait passes per Signal; a Signal without a
/// waiter stays until the next Wait, and a second one before that Wait is lost.
class WinBinarySemaphore {
  public:
    WinBinarySemaphore();
    virtual ~WinBinarySemaphore() = default;
    /// Sets the event; always true.
    virtual bool Signal();
    /// 0 when signalled within the time (kWaitForever: no limit), -1 otherwise.
    virtual int32_t Wait(uint32_t milliseconds);

  protected:
    WinEvent event_;
};

/// The library's binary semaphore; its event can be handed to a completion source.
class CorvoBinarySemaphore : public WinBinarySemaphore {
  public:
    /// The event that Signal sets.
    WinEvent& GetHandle() { return event_; }
};

}  // namespace lumora
