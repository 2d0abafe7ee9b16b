// The 90-degree phase shift of the surround channels and the matching delay of the others.
#pragma once

#include <array>
#include <cstdint>

namespace lumora::ac3 {

/// Shifts the two surround channels by 90 degrees and delays every other channel by the same
/// 639 samples, in runs of 768 samples. The shifter is a linear-phase Hilbert transformer of
/// 1279 taps run by overlap-save through a 2048-point FFT: each run transforms the 1280 inputs
/// before it and its own 768, and keeps the last 768 outputs. Ls and Rs travel as the real and
/// imaginary part of one complex transform, which the real taps keep apart.
class SurroundPhaseShifter {
  public:
    static constexpr int kRun = 768;
    static constexpr int kDelay = 639;
    static constexpr int kTaps = 2 * kDelay + 1;
    static constexpr int kPoints = 2048;
    static constexpr int kHistory = kPoints - kRun;

    SurroundPhaseShifter();

    /// Forgets every past input: the next run sees silence before it.
    void Clear();
    /// One run in place over the channels of mask (bit k: encoder channel k of L C R Ls Rs LFE),
    /// channel k at start[k] with stride[k]. attenuate lowers the surrounds by 3 dB first;
    /// shift shifts them, else they are only delayed like the others.
    void Run(const std::array<double*, 6>& start, const std::array<int, 6>& stride, uint8_t mask,
             bool shift, bool attenuate);

    /// The transformer's taps (kTaps values, centre at kDelay).
    static const std::array<double, kTaps>& Taps();

  private:
    std::array<std::array<double, kHistory>, 6> history_{};
    std::array<std::array<double, kRun>, 6> input_{};
    std::array<double, kPoints> re_{}, im_{};
};

}  // namespace lumora::ac3
