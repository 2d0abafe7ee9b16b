/*
 * Pads each span to whole periods and delays the next span's start by that padding, keeping
 * consecutive spans on one grid.
 */
#include "planning/grid_aligner.h"

namespace lumora {

void GridAligner::Align(GridSpan& span) {
    if (count_ != 0 && phase_ != 0) span.start += period_ - phase_;
    UpdatePhase(span);
    if (phase_ != 0) span.end += period_ - phase_;
    ++count_;
}

void GridAligner::UpdatePhase(const GridSpan& span) {
    phase_ = period_ == 0 ? 0 : (span.end - span.start) % period_;
}

}  // namespace lumora
