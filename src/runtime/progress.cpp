/*
 * Maps local progress onto a tickler's shared 0-to-1 scale and cuts a range into consecutive equal
 * or weighted sub-ranges, so nested stages report into one scale; the stepper turns counted steps
 * into periodic reports.
 */
#include "runtime/progress.h"

#include <cmath>

namespace lumora {

void ProgressRange::Map(double fraction) const {
    if (tickler_) tickler_->Tickle(offset_ + fraction * scale_);
}

std::vector<ProgressRange> ProgressRange::Split(uint32_t n) const {
    std::vector<ProgressRange> ranges;
    if (n == 0) return ranges;
    ranges.reserve(n);
    const double scale = scale_ / n;
    double offset = offset_;
    for (uint32_t i = 0; i < n; ++i) {
        ranges.emplace_back(tickler_, offset, scale);
        offset += scale;
    }
    return ranges;
}

std::vector<ProgressRange> ProgressRange::SplitWeighted(const std::vector<double>& weights) const {
    double sum = 0.0;
    for (double weight : weights) sum += weight;
    if (!(sum > 0.0) || !std::isfinite(sum)) {
        return Split(static_cast<uint32_t>(weights.size()));
    }
    std::vector<ProgressRange> ranges;
    ranges.reserve(weights.size());
    double offset = offset_;
    for (double weight : weights) {
        // Weights {1, 3} on the whole scale give offsets 0 and 0.25 with scales 0.25 and 0.75.
        const double scale = scale_ * weight / sum;
        ranges.emplace_back(tickler_, offset, scale);
        offset += scale;
    }
    return ranges;
}

void ProgressStepper::Step() {
    ++count_;
    // A total of 0 never reports, so the division is never by zero.
    if (interval_ != 0 && count_ % interval_ == 0 && count_ <= total_) {
        Map(static_cast<double>(count_) / total_);
    }
}

}  // namespace lumora
