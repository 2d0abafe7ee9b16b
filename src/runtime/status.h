#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "runtime/messages.h"

namespace lumora {

class CorvoStatus;

/// Told when a status object is reset; nothing in the library installs one yet.
class CorvoStatusObserver {
  public:
    virtual ~CorvoStatusObserver() = default;
    /// Called at the end of CorvoStatus::Reset; its answer is Reset's answer.
    virtual int32_t StatusReset(CorvoStatus& status) = 0;
};

/// Status of a long operation: a text, an amount of work and the amount done, tick times for
/// estimates, a cancel flag and an optional parent that receives updates and cancellation.
/// Another thread may read it while the worker writes it.
class CorvoStatus {
  public:
    /// GetRemainingSeconds's answer when there is no estimate yet.
    static constexpr int64_t kNoEstimate = static_cast<int64_t>(0x8FFFFFFFFFFFFFFFull);

    CorvoStatus(CorvoStatus* parent = nullptr, CorvoStatusObserver* observer = nullptr);
    virtual ~CorvoStatus() = default;
    CorvoStatus(const CorvoStatus&) = delete;
    CorvoStatus& operator=(const CorvoStatus&) = delete;

    /// Back to the constructed state, then Update, then the observer's answer (0 without one).
    virtual int32_t Reset();
    virtual void SetFirstFlag(bool first);
    virtual bool GetFirstFlag() const;
    /// Sets the text of the message, looked up in "Error Strings/".
    virtual void SetMessage(const CorvoMessage& message);
    /// Stores a changed text and calls Update; an unchanged text does nothing.
    virtual void SetText(const std::string& text);
    virtual std::string GetText() const;
    /// Starts a run of work: total, done 0, sub-mark 0, all times now.
    virtual void SetTotal(int64_t total);
    virtual int64_t GetTotal() const;
    /// Stores the amount done, the update time now, then Update.
    virtual void SetDone(int64_t done);
    virtual int64_t GetDone() const;
    virtual void SetSubMark(int64_t mark);
    virtual int64_t GetSubMark() const;
    /// Sets the start, mark and update times (0 means now).
    virtual void SetStartTime(int64_t ms);
    virtual int64_t GetStartTime() const;
    /// 0 means now.
    virtual void SetUpdateTime(int64_t ms);
    virtual int64_t GetUpdateTime() const;
    /// 0 means now.
    virtual void SetMarkTime(int64_t ms);
    virtual int64_t GetMarkTime() const;
    /// Starts a new rate window: mark time = update time, sub-mark = done.
    virtual void Mark();
    /// Seconds left at the rate since the start (or since the mark), or kNoEstimate.
    virtual int64_t GetRemainingSeconds(bool from_start) const;
    /// Percentage of the expected duration elapsed (at most 100), else done / total * 100.
    virtual int64_t GetPercent() const;
    virtual void SetExpectedDuration(int64_t ms);
    virtual int64_t GetExpectedDuration() const;
    virtual CorvoStatus* GetParent() const;
    virtual void SetParent(CorvoStatus* parent);
    virtual CorvoStatusObserver* GetObserver() const;
    virtual void SetObserver(CorvoStatusObserver* observer);
    /// Reports a change: forwards to the parent; deriving classes show it.
    virtual void Update();
    /// The cancellation point of long loops: forwards to the parent; deriving classes throw
    /// their cancel error.
    virtual void CheckCancel();
    /// The same as CheckCancel.
    void Idle() { CheckCancel(); }
    /// Stores the flag and passes it to the parent.
    virtual void SetCancel(bool cancel);
    /// The parent's answer or the own flag.
    virtual bool IsCancelled() const;

  private:
    mutable std::mutex text_mutex_;
    std::string text_;
    std::atomic<int64_t> total_{0};
    std::atomic<int64_t> done_{0};
    std::atomic<int64_t> sub_mark_{0};
    std::atomic<int64_t> start_time_{0};
    std::atomic<int64_t> update_time_{0};
    std::atomic<int64_t> mark_time_{0};
    std::atomic<CorvoStatus*> parent_;
    std::atomic<CorvoStatusObserver*> observer_;
    std::atomic<int64_t> expected_duration_{0};
    std::atomic<bool> first_report_{true};
    std::atomic<bool> cancelled_{false};
};

}  // namespace lumora
