/*
 * Tracks one task's progress: a mutex-guarded text, total and done counts, and millisecond
 * timestamps from which it estimates percent and remaining time. Changes to the text or the done
 * count call Update, which passes up the parent chain; cancel state is set upward and read from
 * every ancestor. The observer is consulted in Reset, and a time argument of zero stands for the
 * current tick count.
 */
#include "runtime/status.h"

#include "runtime/ticks.h"

namespace lumora {
namespace {

int64_t NowIfZero(int64_t ms) {
    return ms == 0 ? GetTickCountMs() : ms;
}

}  // namespace

CorvoStatus::CorvoStatus(CorvoStatus* parent, CorvoStatusObserver* observer)
    : parent_(parent), observer_(observer) {}

// Clears every counter and timestamp, propagates the change, and returns the observer's answer, or
// 0 without an observer.
int32_t CorvoStatus::Reset() {
    {
        std::lock_guard lock(text_mutex_);
        text_.clear();
    }
    total_ = 0;
    done_ = 0;
    sub_mark_ = 0;
    start_time_ = 0;
    update_time_ = 0;
    mark_time_ = 0;
    expected_duration_ = 0;
    first_report_ = true;
    cancelled_ = false;
    Update();
    CorvoStatusObserver* observer = observer_.load();
    return observer ? observer->StatusReset(*this) : 0;
}

void CorvoStatus::SetFirstFlag(bool first) {
    first_report_ = first;
}
bool CorvoStatus::GetFirstFlag() const {
    return first_report_;
}

void CorvoStatus::SetMessage(const CorvoMessage& message) {
    SetText(GetErrorMessageText(message));
}

void CorvoStatus::SetText(const std::string& text) {
    {
        std::lock_guard lock(text_mutex_);
        // An unchanged text returns early without calling Update; the lock is released before
        // Update runs.
        if (text == text_) return;
        text_ = text;
    }
    Update();
}

std::string CorvoStatus::GetText() const {
    std::lock_guard lock(text_mutex_);
    return text_;
}

// A new total restarts the count and sets start, mark and update times to now.
void CorvoStatus::SetTotal(int64_t total) {
    total_ = total;
    done_ = 0;
    sub_mark_ = 0;
    SetStartTime(0);
}

int64_t CorvoStatus::GetTotal() const {
    return total_;
}

void CorvoStatus::SetDone(int64_t done) {
    done_ = done;
    SetUpdateTime(0);
    Update();
}

int64_t CorvoStatus::GetDone() const {
    return done_;
}
void CorvoStatus::SetSubMark(int64_t mark) {
    sub_mark_ = mark;
}
int64_t CorvoStatus::GetSubMark() const {
    return sub_mark_;
}

void CorvoStatus::SetStartTime(int64_t ms) {
    ms = NowIfZero(ms);
    start_time_ = ms;
    SetMarkTime(ms);
    SetUpdateTime(ms);
}

int64_t CorvoStatus::GetStartTime() const {
    return start_time_;
}
void CorvoStatus::SetUpdateTime(int64_t ms) {
    update_time_ = NowIfZero(ms);
}
int64_t CorvoStatus::GetUpdateTime() const {
    return update_time_;
}
void CorvoStatus::SetMarkTime(int64_t ms) {
    mark_time_ = NowIfZero(ms);
}
int64_t CorvoStatus::GetMarkTime() const {
    return mark_time_;
}

// Later estimates with from_start false measure the rate from this done count and time.
void CorvoStatus::Mark() {
    mark_time_ = update_time_.load();
    sub_mark_ = done_.load();
}

// With an expected duration, answers its remaining seconds from start. Otherwise, e.g. total 1000,
// done 250, 5000 ms elapsed: rate 0.05 per ms, 750 / 0.05 = 15000 ms, so 15 seconds; zero elapsed
// time or a zero rate gives kNoEstimate.
int64_t CorvoStatus::GetRemainingSeconds(bool from_start) const {
    const int64_t expected = expected_duration_;
    if (expected != 0) {
        int64_t remaining = (start_time_ + expected - GetTickCountMs()) / 1000;
        return remaining < 0 ? 0 : remaining;
    }
    const int64_t elapsed = update_time_ - (from_start ? start_time_ : mark_time_);
    if (elapsed == 0) return kNoEstimate;
    const int64_t done = done_;
    const double rate = static_cast<double>(done - (from_start ? 0 : sub_mark_.load())) /
                        static_cast<double>(elapsed);
    if (rate == 0) return kNoEstimate;
    return static_cast<int64_t>(static_cast<double>(total_ - done) / rate * 0.001);
}

int64_t CorvoStatus::GetPercent() const {
    const int64_t expected = expected_duration_;
    if (expected != 0) {
        // E.g. 3000 ms since start of an expected 12000 gives 25, capped at 100.
        auto percent = static_cast<int64_t>(static_cast<double>(GetTickCountMs() - start_time_) /
                                            static_cast<double>(expected) * 100.0);
        return percent > 100 ? 100 : percent;
    }
    const int64_t total = total_;
    // A zero total gives 0 instead of dividing; done 250 of 1000 gives 25.
    if (total == 0) return 0;
    return static_cast<int64_t>(static_cast<double>(done_) / static_cast<double>(total) * 100.0);
}

void CorvoStatus::SetExpectedDuration(int64_t ms) {
    expected_duration_ = ms;
}
int64_t CorvoStatus::GetExpectedDuration() const {
    return expected_duration_;
}
CorvoStatus* CorvoStatus::GetParent() const {
    return parent_;
}
void CorvoStatus::SetParent(CorvoStatus* parent) {
    parent_ = parent;
}
CorvoStatusObserver* CorvoStatus::GetObserver() const {
    return observer_;
}
void CorvoStatus::SetObserver(CorvoStatusObserver* observer) {
    observer_ = observer;
}

void CorvoStatus::Update() {
    if (CorvoStatus* parent = parent_.load()) parent->Update();
}

void CorvoStatus::CheckCancel() {
    if (CorvoStatus* parent = parent_.load()) parent->CheckCancel();
}

void CorvoStatus::SetCancel(bool cancel) {
    cancelled_ = cancel;
    if (CorvoStatus* parent = parent_.load()) parent->SetCancel(cancel);
}

// True when this status or any ancestor was cancelled.
bool CorvoStatus::IsCancelled() const {
    CorvoStatus* parent = parent_.load();
    return (parent && parent->IsCancelled()) || cancelled_;
}

}  // namespace lumora
