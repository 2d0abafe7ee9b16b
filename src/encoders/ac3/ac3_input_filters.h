// The biquad input filters of the AC-3 encoder.
#pragma once

#include <array>
#include <cstddef>

namespace lumora::ac3 {

/// One biquad section: y = b0·x + 2·b1h·x1 + b2·x2 − 2·a1h·y1 − a2·y2 (first-order
/// coefficients stored halved).
struct Biquad {
    double a1h = 0, a2 = 0, b0 = 1, b1h = 0, b2 = 0;
};

/// The memory of one biquad section.
struct BiquadMemory {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

/// Runs samples in place through the sections in order.
template <std::size_t N>
void RunBiquads(const std::array<Biquad, N>& sections, std::array<BiquadMemory, N>& memory,
                double* samples, int count) {
    // Local copies: the memory could alias the samples, which would keep it out of registers.
    std::array<BiquadMemory, N> m = memory;
    for (int n = 0; n < count; ++n) {
        double v = samples[n];
        for (std::size_t s = 0; s < N; ++s) {
            const Biquad& c = sections[s];
            const double y = c.b0 * v + 2 * c.b1h * m[s].x1 + c.b2 * m[s].x2 - 2 * c.a1h * m[s].y1 -
                             c.a2 * m[s].y2;
            m[s].x2 = m[s].x1;
            m[s].x1 = v;
            m[s].y2 = m[s].y1;
            m[s].y1 = y;
            v = y;
        }
        samples[n] = v;
    }
    memory = m;
}

/// The sixth-order low-pass of a bandwidth code (3..18): Butterworth, -3 dB at 0.9 of the coded
/// bandwidth as a fraction of the sample rate, so one set serves every rate.
const std::array<Biquad, 3>& BandwidthLowPass(int bandwidth_code);

/// The eighth-order low-pass of the LFE channel at a sample rate code (0..2): elliptic, within
/// 0.1 dB up to 120 Hz and at least 60 dB down from 150 Hz.
const std::array<Biquad, 4>& LfeLowPass(int fscod);

}  // namespace lumora::ac3
