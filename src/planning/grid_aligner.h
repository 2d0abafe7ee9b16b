// Keeps the spans of one audio track on one frame grid across cell breaks.
#pragma once

#include <cstdint>

namespace lumora {

/// A time span {start, end} in ticks.
struct GridSpan {
    int64_t start = 0;
    int64_t end = 0;
};

/// Lengthens each span to whole periods and starts the next span as much later.
class GridAligner {
  public:
    GridAligner() = default;

    /// The frame length.
    void SetPeriod(int64_t period) { period_ = period; }
    /// Moves the span's start by the previous span's lengthening, then lengthens it to whole
    /// periods.
    void Align(GridSpan& span);
    /// Phase = the span's length modulo the period (the sign following the length).
    void UpdatePhase(const GridSpan& span);

    int64_t Period() const { return period_; }
    int64_t Phase() const { return phase_; }
    uint32_t Count() const { return count_; }

  private:
    int64_t period_ = 1;
    int64_t phase_ = 0;
    uint32_t count_ = 0;
};

}  // namespace lumora
