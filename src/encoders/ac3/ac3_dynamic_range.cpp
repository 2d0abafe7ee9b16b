// Dynamic range words: dynrng per block and compr per frame, from a compression profile and
// limiters that keep the downmixes a decoder may produce from clipping.
#include <algorithm>
#include <cmath>

#include "encoders/ac3/ac3_encoder_core.h"
#include "encoders/ac3/ac3_level.h"
#include "runtime/errors.h"

namespace lumora::ac3 {
namespace {

// 1/√2, the weight given to channels folded together in the mixes below.
constexpr double kA = 0.707106781;
constexpr double kBelowOne = 0.99999999;

// Rounds to steps of 2^-15 and clamps to [-1, 1 - 2^-15].
double Q15(double value) {
    return std::clamp(std::round(value * 32768.0), -32768.0, 32767.0) / 32768.0;
}

// The dynrng (5 fraction bits) or compr (4 fraction bits) code of a gain value.
int GainCode(double gain, int exponent_bits) {
    // The integer part of 8·gain becomes the code's exponent. The fraction goes through a
    // quadratic that tracks 2^(f-1) (0.502 at f = 0, 0.707 at 0.5, 0.998 at 1), plus half a
    // mantissa step, carrying into x when it reaches 1. With 5 fraction bits, gain 0.125 gives x =
    // 1, y = 0 and code 32.
    const double scaled = 8 * Q15(gain);
    int x = static_cast<int>(std::floor(scaled));
    const double f = scaled - x;
    double m = 0.9979554 + 0.6674432 * (f - 1) + 0.1713425 * (f - 1) * (f - 1);
    const int fraction_bits = 8 - exponent_bits;
    m += std::ldexp(1.0, -(fraction_bits + 2));
    if (m >= 1.0) {
        m /= 2;
        ++x;
    }
    const int y = std::clamp(static_cast<int>((m - 0.5) * (1 << (fraction_bits + 1))), 0,
                             (1 << fraction_bits) - 1);
    const int code = std::clamp(x * (1 << fraction_bits) + y, -128, 127);
    return code & 0xff;
}

// The dialogue offset of a dialnorm value in level units.
double DialOffset(int dialnorm) {
    // dialnorm 31 gives 0 and 1 gives 30/144; 0 means no offset.
    return dialnorm == 0 ? 0.0 : (31 - dialnorm) / 144.0;
}

// Computes 2^((dialnorm - 31)/6): 31 gives 1 and 25 gives 0.5.
double DialFactor(int dialnorm) {
    return dialnorm == 0 ? 1.0 : std::exp2((dialnorm - 31) / 6.0);
}

}  // namespace

// Finds the largest peak an output could reach in this block, from each channel's window peak over
// 128 and the sums the mode's downmixes form from them. In 1+1 it returns the set's own channel,
// and bsmod 7 adds the extra mixes.
double Ac3EncoderCore::MixPeak(int block, int channel_set) const {
    std::array<double, 6> p{};  // by encoder channel
    for (int ch = 0; ch < nfchans_; ++ch) p[encoder_channel_[ch]] = window_peak_[block][ch] / 128;
    if (lfeon_) p[5] = window_peak_[block][kLfe] / 128;
    const double L = p[0], C = p[1], R = p[2], Ls = p[3], Rs = p[4];
    const double S = Ls;  // the single surround of 2/1 and 3/1
    double a = 0, b = 0, c = 0;
    std::array<double, 3> extra{};
    switch (acmod_) {
        case 0:
            return channel_set == 0 ? L : R;
        case 1:
            a = b = kA * C;
            c = C;
            break;
        case 2:
            a = L;
            b = R;
            c = kA * (L + R);
            break;
        case 3:
            a = L + kA * C;
            b = kA * C + R;
            c = C + kA * (L + R);
            extra = {L + C, C + R, 0};
            break;
        case 4:
            a = L + kA * S;
            b = R + kA * S;
            c = kA * (L + R + S);
            extra = {L + S, R + S, 0};
            break;
        case 5:
            a = L + kA * (C + S);
            b = R + kA * (C + S);
            c = C + kA * (L + R + S);
            extra = {L + C + S, C + R + S, 0};
            break;
        case 6:
            a = L + kA * (Ls + Rs);
            b = R + kA * (Ls + Rs);
            c = kA * (L + R) + 0.5 * (Ls + Rs);
            extra = {L + Ls + Rs, R + Ls + Rs, kA * (L + R + Ls + Rs)};
            break;
        case 7:
            a = L + kA * (C + Ls + Rs);
            b = R + kA * (C + Ls + Rs);
            c = C + kA * (L + R) + 0.5 * (Ls + Rs);
            extra = {L + C + Ls + Rs, C + R + Ls + Rs, C + kA * (L + R + Ls + Rs)};
            break;
        default:
            ThrowBRErrMsg(2, "compr_e: illegal coding mode");
    }
    double m = std::max({a, b, c, L, C, R, Ls, Rs, p[5]});
    const int bsmod = (bsi_[0] >> 8) & 7;
    if (bsmod == 7 && acmod_ > 1) m = std::max({m, extra[0], extra[1], extra[2]});
    return m;
}

// Without a profile the level stays 1 and the gain 0. Otherwise a lower level restarts the hold
// and attacks, a held block freezes level and gain (c = 1), and after that the level releases;
// both follow one-pole smoothing with weight c.
void Ac3EncoderCore::StepProfile(DrcState& state, double level) {
    const AC3CompressionProfile* profile = profile_;
    if (profile == nullptr || profile->points == 0) {
        state.level = 1.0;
        state.gain = 0;
        return;
    }
    const double drop = level - state.level;
    double c;
    if (drop < 0) {
        state.hold = profile->hold_blocks;
        c = -drop < profile->attack_limit ? profile->attack_small : profile->attack_large;
    } else if (state.hold > 0) {
        --state.hold;
        c = 1;
    } else if (level > profile->loud_level) {
        c = profile->release_loud;
    } else {
        c = drop < profile->release_limit ? profile->release_small : profile->release_large;
    }
    state.level = c * state.level + (1 - c) * level;
    const auto& curve = profile->curve;
    double g = curve[0][1];
    // Curve points run by falling level: at or above the first point the gain is its value, below
    // the last point it is the last value, and between points it is linear. Points (0.5, 0) and
    // (0.3, 0.2) give 0.1 at level 0.4.
    if (level < curve[0][0]) {
        g = curve[profile->points - 1][1];
        for (int i = 1; i < profile->points; ++i) {
            if (level >= curve[i][0]) {
                const double span = curve[i - 1][0] - curve[i][0];
                const double t = span > 0 ? (level - curve[i][0]) / span : 0;
                g = curve[i][1] + t * (curve[i - 1][1] - curve[i][1]);
                break;
            }
        }
    }
    state.gain = c * state.gain + (1 - c) * g / 2;
}

// The bound is the level of the scaled peak (or the negated level of its inverse when the peak is
// 1 or more), less margin. The state snaps down to it and holds for hold calls, then grows by
// growth each call.
void Ac3EncoderCore::Limit(double peak, double dial_factor, double margin, double growth, int hold,
                           double& state, int& counter) {
    const double r = peak * dial_factor * 128;
    double t;
    if (r <= 0) {
        t = kBelowOne;
    } else if (r < 1) {
        t = PowerLevel(r);
    } else {
        t = -PowerLevel(1 / r);
    }
    const double bound = t - margin;
    if (state + growth > bound) {
        state = bound;
        counter = hold;
    } else if (counter > 0) {
        --counter;
    } else {
        state += growth;
    }
}

// For each block and channel set (two only in 1+1), the loudest relevant channel's level plus the
// dialogue offset drives the profile, and the mix peak drives the limiter. The smaller of the
// profile gain and 6·limiter becomes dynrng. For each frame, the smoothed lowest gain and a second
// limiter give compr.
void Ac3EncoderCore::ControlDynamicRange() {
    const int sets = acmod_ == 0 ? 2 : 1;
    // The dialnorm of set 0 is in bits 0 to 4, and that of set 1 in bits 8 to 12.
    const int dialnorm[2] = {bsi_[1] & 0x1f, (bsi_[1] >> 8) & 0x1f};
    const int bsmod = (bsi_[0] >> 8) & 7;
    double lowest_gain[2] = {1e9, 1e9};
    double frame_mix_peak = 0;
    for (int block = 0; block < kBlocks; ++block) {
        BlockInfo& info = frame_->blocks[block];
        for (int set = 0; set < sets; ++set) {
            double power = 0;
            if (acmod_ == 0) {
                power = block_power_[block][set];
                if (set == 0 && lfeon_) power = std::max(power, block_power_[block][kLfe]);
            } else if (bsmod == 7 && acmod_ > 1) {
                // Only left and right count here; right is channel 2 when acmod is odd, since a
                // centre then sits at 1.
                const int right = acmod_ & 1 ? 2 : 1;
                power = std::max(block_power_[block][0], block_power_[block][right]);
                if (lfeon_) power = std::max(power, block_power_[block][kLfe]);
            } else {
                for (int ch = 0; ch < nfchans_; ++ch)
                    power = std::max(power, block_power_[block][ch]);
                if (lfeon_) power = std::max(power, block_power_[block][kLfe]);
            }
            const int dial = acmod_ == 0 ? dialnorm[set] : dialnorm[0];
            const double level = std::min(PowerLevel(power) + DialOffset(dial), kBelowOne);
            lowest_level_[set] = std::min(lowest_level_[set], level);
            DrcState& state = drc_[set];
            StepProfile(state, level);
            const double mix = MixPeak(block, set);
            frame_mix_peak = std::max(frame_mix_peak, mix);
            Limit(mix, DialFactor(dial), 1.0 / 1536, 1.0 / 48000, 30, state.limiter,
                  state.limiter_hold);
            const double gain = std::min(state.gain, 6 * state.limiter);
            lowest_gain[set] = std::min(lowest_gain[set], gain);
            const int code = GainCode(gain, 3);
            // Block 0 compares against 0, so a non-zero code is always sent there.
            const int previous = block == 0 ? 0
                                            : (set == 0 ? frame_->blocks[block - 1].dynrng
                                                        : frame_->blocks[block - 1].dynrng2);
            const bool send = code != previous;
            if (set == 0) {
                info.dynrng = code;
                info.dynrnge = send;
            } else {
                info.dynrng2 = code;
                info.dynrng2e = send;
            }
        }
    }
    for (int set = 0; set < sets; ++set) {
        DrcState& state = drc_[set];
        lowest_gain_[set] = lowest_gain[set];
        // compr follows the frame's lowest block gain through a one-pole filter.
        state.rf_gain = 0.278037 * state.rf_gain + 0.721963 * lowest_gain[set];
        const int dial = acmod_ == 0 ? dialnorm[set] : dialnorm[0];
        const double rf_peak = std::max(rf_peak_, frame_mix_peak) * 3.563594872;
        Limit(rf_peak, DialFactor(dial), 1.0 / 768, 1.0 / 4000, 5, state.rf_limiter, state.rf_hold);
        int code = GainCode(std::min(state.rf_gain, 6 * state.rf_limiter), 4);
        // A zero compr code is written as 0xff.
        if (code == 0) code = 0xff;
        (set == 0 ? compr_ : compr2_) = code;
    }
}

}  // namespace lumora::ac3
