/*
 * Turns a power into the encoder's logarithmic level by doubling it into [0.5, 1), counting the
 * doublings, and fitting the rest.
 */
#include "encoders/ac3/ac3_level.h"

namespace lumora::ac3 {

double PowerLevel(double power) {
    constexpr double kSilent = 0.99999999;
    if (power <= 0) return kSilent;
    double m = power;
    int doublings = 0;
    while (m < 0.5) {
        if (++doublings >= 48) return kSilent;
        m *= 2;
    }
    // A quadratic fit of -log2(m) on [0.5, 1).
    return doublings / 48.0 + (0.6626105 - 0.9981958 * m + 0.3372223 * m * m) / 12.0;
}

}  // namespace lumora::ac3
