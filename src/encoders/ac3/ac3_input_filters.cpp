#include "encoders/ac3/ac3_input_filters.h"

#include <cmath>

namespace lumora::ac3 {

const std::array<Biquad, 3>& BandwidthLowPass(int bandwidth_code) {
    static const std::array<std::array<Biquad, 3>, 19> kSets = [] {
        std::array<std::array<Biquad, 3>, 19> sets{};
        for (int code = 3; code <= 18; ++code) {
            // Last coded bin of the code, as a fraction of the sample rate (256 bins to fs/2).
            const double cutoff = 0.9 * (37 + 12 * code) / 512.0;
            const double k = std::tan(M_PI * cutoff);
            for (int s = 0; s < 3; ++s) {
                const double q = 1.0 / (2.0 * std::cos(M_PI * (2 * s + 1) / 12.0));
                const double norm = 1.0 / (1.0 + k / q + k * k);
                Biquad& b = sets[code][s];
                b.b0 = k * k * norm;
                b.b1h = b.b0;
                b.b2 = b.b0;
                b.a1h = (k * k - 1.0) * norm;
                b.a2 = (1.0 - k / q + k * k) * norm;
            }
        }
        return sets;
    }();
    return kSets[bandwidth_code < 3 ? 3 : bandwidth_code > 18 ? 18 : bandwidth_code];
}

}  // namespace lumora::ac3
