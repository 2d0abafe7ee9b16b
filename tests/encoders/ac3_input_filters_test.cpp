/*
 * Checks the AC-3 encoder's filter designs and transform against independent calculations. The
 * low-pass sections' gain is evaluated from their coefficients, the LFE sections are also run over
 * a sampled tone, and Ac3Transform's long and short forms are compared with direct A/52 sums.
 * Nothing is encoded; each test calls the filter or transform functions directly.
 */
#include "encoders/ac3/ac3_input_filters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <tuple>
#include <vector>

#include "encoders/ac3/ac3_tables.h"
#include "encoders/ac3/ac3_transform.h"

namespace lumora::ac3 {
namespace {

template <size_t N>
double GainDb(const std::array<Biquad, N>& sections, double fraction) {
    // fraction is frequency over sample rate, so z is e^(−j2πf/fs), the z⁻¹ of each section; the
    // product over the sections gives the cascade's response.
    const std::complex<double> z = std::polar(1.0, -2 * M_PI * fraction);  // z^-1
    std::complex<double> h = 1.0;
    for (const Biquad& b : sections) {
        // b1h and a1h hold half of the middle coefficients, hence the factor 2; the denominator's
        // leading coefficient is taken as 1.
        h *= (b.b0 + 2 * b.b1h * z + b.b2 * z * z) / (1.0 + 2 * b.a1h * z + b.a2 * z * z);
    }
    return 20 * std::log10(std::abs(h));
}

TEST(Ac3BandwidthLowPass, PassesBelowAndCutsAtNinetyPercentOfTheCodedBandwidth) {
    for (int code : {3, 9, 15, 18}) {
        // The cutoff is a fraction of the sample rate; for example, code 9 gives 0.9 × 145 / 512 ≈
        // 0.255.
        const double cutoff = 0.9 * (37 + 12 * code) / 512.0;
        const auto& sections = BandwidthLowPass(code);
        EXPECT_NEAR(GainDb(sections, 0.0), 0.0, 1e-9) << code;
        EXPECT_NEAR(GainDb(sections, cutoff), -3.01, 0.05) << code;
        EXPECT_GT(GainDb(sections, 0.5 * cutoff), -0.01) << code;
        // For code 15, 0.9 × 217 / 512 ≈ 0.381, so 1.5 × cutoff ≈ 0.57 lies past the Nyquist
        // fraction 0.5; codes 3 and 9 stay below it.
        if (code < 15) {
            EXPECT_LT(GainDb(sections, 1.5 * cutoff), -20.0) << code;
        }
    }
}

TEST(Ac3LfeLowPass, FlatTo120HzAndFarDownFrom150HzAtEveryRate) {
    for (int fscod = 0; fscod < 3; ++fscod) {
        const double rate = kSampleRates[fscod];
        const auto& sections = LfeLowPass(fscod);
        // The passband is scanned in 2.5 Hz steps up to 120 Hz.
        for (double f = 0; f <= 120; f += 2.5) {
            EXPECT_GT(GainDb(sections, f / rate), -0.3) << fscod << " " << f;
            EXPECT_LT(GainDb(sections, f / rate), 0.01) << fscod << " " << f;
        }
        // The stopband is scanned from 150 Hz in 5 % geometric steps up to half the rate.
        for (double f = 150; f < rate / 2; f *= 1.05)
            EXPECT_LT(GainDb(sections, f / rate), -35.0) << fscod << " " << f;
    }
}

TEST(Ac3LfeLowPass, RunningTheSectionsGivesTheDesignedLevels) {
    // The poles lie near the unit circle: check the running filter, not only its formula.
    for (const auto& [frequency, low, high] :
         {std::tuple{60.0, -0.15, 0.05}, std::tuple{150.0, -200.0, -55.0}}) {
        // The state starts zeroed, so the run begins from rest.
        std::array<BiquadMemory, 4> memory{};
        // Four seconds at 48 kHz; only the second half is measured, after the start-up transient
        // has decayed.
        std::vector<double> x(48000 * 4);
        for (size_t n = 0; n < x.size(); ++n)
            x[n] = 0.5 * std::sin(2 * M_PI * frequency * n / 48000);
        RunBiquads(LfeLowPass(0), memory, x.data(), static_cast<int>(x.size()));
        double peak = 0;
        for (size_t n = x.size() / 2; n < x.size(); ++n) peak = std::max(peak, std::fabs(x[n]));
        const double db = 20 * std::log10(peak / 0.5);
        // The −200 dB lower bound still demands a nonzero peak, because a silent output would give
        // log10(0).
        EXPECT_GT(db, low) << frequency;
        EXPECT_LT(db, high) << frequency;
    }
}

// The A/52 definition, summed directly.
void ReferenceLong(const double* x, double* cosine, double* sine) {
    // Each of the 256 coefficients is a full 512-term sum over one block, scaled by −2/512.
    for (int k = 0; k < 256; ++k) {
        double c = 0, s = 0;
        for (int n = 0; n < 512; ++n) {
            const double phase =
                2 * M_PI / 2048 * (2 * n + 1) * (2 * k + 1) + M_PI / 4 * (2 * k + 1);
            c += x[n] * std::cos(phase);
            s += x[n] * std::sin(phase);
        }
        cosine[k] = -2.0 / 512 * c;
        sine[k] = -2.0 / 512 * s;
    }
}

void ReferenceShort(const double* x, double* cosine) {
    for (int half = 0; half < 2; ++half) {
        // The short form splits the block into two 256-sample halves: alpha −1 removes the extra
        // phase term for the first, +1 adds (π/2)(2k+1) for the second, and the results interleave
        // at 2k + half.
        const double alpha = half == 0 ? -1.0 : 1.0;
        for (int k = 0; k < 128; ++k) {
            double c = 0;
            for (int n = 0; n < 256; ++n) {
                const double phase = 2 * M_PI / 1024 * (2 * n + 1) * (2 * k + 1) +
                                     M_PI / 4 * (2 * k + 1) * (1 + alpha);
                c += x[256 * half + n] * std::cos(phase);
            }
            cosine[2 * k + half] = -2.0 / 256 * c;
        }
    }
}

TEST(Ac3Transform, MatchesTheDirectSumsUpToItsFixedScale) {
    std::array<double, 512> x{};
    // A fixed mix without simple periodicity, so an error in any bin shows; (n × 7919) % 13 − 6
    // adds integer steps from −6 to 6.
    for (int n = 0; n < 512; ++n)
        x[n] = std::sin(0.37 * n) * std::cos(0.011 * n * n) + 0.1 * ((n * 7919) % 13 - 6);
    Ac3Transform transform;
    std::array<double, 256> cosine{}, sine{}, ref_cosine{}, ref_sine{};
    transform.Long(x.data(), cosine.data(), sine.data());
    ReferenceLong(x.data(), ref_cosine.data(), ref_sine.data());
    // The transform doubles A/52's scale: the input arrives halved.
    for (int k = 0; k < 256; ++k) {
        EXPECT_NEAR(cosine[k], 2 * ref_cosine[k], 1e-9) << k;
        EXPECT_NEAR(sine[k], 2 * ref_sine[k], 1e-9) << k;
    }
    // Short fills all 256 cosine slots and is given no sine buffer.
    transform.Short(x.data(), cosine.data(), nullptr);
    ReferenceShort(x.data(), ref_cosine.data());
    for (int k = 0; k < 256; ++k) EXPECT_NEAR(cosine[k], 2 * ref_cosine[k], 1e-9) << k;
}

}  // namespace
}  // namespace lumora::ac3
