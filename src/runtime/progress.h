#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

namespace lumora {

/// Receives the fraction (0 to 1) of the whole work done; deriving classes show it and set the
/// cancel flag when the work should stop.
class TickleImplBase {
  public:
    virtual ~TickleImplBase() = default;
    /// The work is over.
    virtual void Finish() = 0;
    /// The fraction of the whole work done so far.
    virtual void Tickle(double fraction) = 0;
    /// True once the receiver asked the work to stop.
    bool IsCancelled() const { return cancelled_; }

  protected:
    void SetCancelled(bool cancelled) { cancelled_ = cancelled; }

  private:
    std::atomic<bool> cancelled_{false};
};

/// A share of a tickler's 0-to-1 scale: a local fraction f reports offset + f * scale.
class ProgressRange {
  public:
    /// The whole scale of the tickler (which may be null: then nothing is reported).
    explicit ProgressRange(TickleImplBase* tickler = nullptr) : tickler_(tickler) {}
    ProgressRange(TickleImplBase* tickler, double offset, double scale)
        : tickler_(tickler), offset_(offset), scale_(scale) {}

    /// Reports a fraction of this range to the tickler.
    void Map(double fraction) const;
    /// The tickler's cancel flag; false without a tickler.
    bool IsCancelled() const { return tickler_ && tickler_->IsCancelled(); }
    double GetOffset() const { return offset_; }
    double GetScale() const { return scale_; }
    TickleImplBase* GetTickler() const { return tickler_; }

    /// n equal consecutive sub-ranges (none for n = 0).
    std::vector<ProgressRange> Split(uint32_t n) const;
    /// Consecutive sub-ranges proportional to the weights; equal shares when the weights do not
    /// add up to a positive sum.
    std::vector<ProgressRange> SplitWeighted(const std::vector<double>& weights) const;

  private:
    TickleImplBase* tickler_;
    double offset_ = 0.0;
    double scale_ = 1.0;
};

/// A range that counts steps and reports count / total every `interval` steps.
class ProgressStepper : public ProgressRange {
  public:
    ProgressStepper(const ProgressRange& range, uint32_t total_steps, uint32_t interval)
        : ProgressRange(range), total_(total_steps), interval_(interval) {}

    /// Counts one step; reports when the count is a multiple of the interval and not above the
    /// total (an interval of 0 reports nothing).
    void Step();
    uint32_t GetCount() const { return count_; }

  private:
    uint32_t total_;
    uint32_t count_ = 0;
    uint32_t interval_;
};

}  // namespace lumora
