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

const std::array<Biquad, 4>& LfeLowPass(int fscod) {
    // Made offline with scipy.signal.ellip(8, 0.1, 60, 120, fs=rate, output='sos') at 48000,
    // 44100 and 32000 Hz: each section (b0, b1, b2, 1, a1, a2) stored as a1/2, a2, b0, b1/2, b2.
    // The poles sit close to the unit circle; the sections run in double precision.
    static constexpr std::array<std::array<Biquad, 4>, 3> kSets = {{
        {{
            {-0.99332022241863349, 0.9867071113867939, 0.00098855558797431519,
             -0.00098600652959006992, 0.00098855558797431497},
            {-0.99585882032726603, 0.99186965848480602, 1, -0.99962045535261268,
             0.99999999999999989},
            {-0.99809925257535914, 0.99642245027597698, 1, -0.99978843222315616,
             0.99999999999999978},
            {-0.99939606707902229, 0.9990477579506799, 1, -0.99982488101317013,
             0.99999999999999989},
        }},
        {{
            {-0.99273055290053502, 0.98554003905915077, 0.00098769517100610925,
             -0.00098467864686445751, 0.00098769517100610882},
            {-0.99548691396915412, 0.9911538575589911, 1, -0.99955036900301075, 1.0000000000000002},
            {-0.99792072325131032, 0.99610670971113846, 1, -0.99974936043297313,
             1.0000000000000004},
            {-0.99933038834061383, 0.99896359800648704, 1, -0.99979253979300764, 1},
        }},
        {{
            {-0.98998855497180627, 0.98012661739142581, 0.00098400945375664867,
             -0.00097830934175263543, 0.00098400945375664846},
            {-0.99374407218516547, 0.98782949198293557, 1, -0.9991461831995202, 1.0000000000000004},
            {-0.99706764561908978, 0.99463870815496025, 1, -0.99952401097630661,
             1.0000000000000002},
            {-0.99899852699258374, 0.99857205425395545, 1, -0.99960600515048026,
             0.99999999999999978},
        }},
    }};
    return kSets[fscod < 0 || fscod > 2 ? 0 : fscod];
}

}  // namespace lumora::ac3
