// Frame set-up, input levels, transient detection and the transforms of each block.
#include <algorithm>
#include <cmath>

#include "encoders/ac3/ac3_encoder_core.h"
#include "encoders/ac3/ac3_level.h"
#include "encoders/ac3/ac3_profiles.h"
#include "runtime/errors.h"

namespace lumora::ac3 {
namespace {

constexpr std::array<std::array<int, 5>, 8> kModeChannels = {{
    {0, 2, -1, -1, -1},
    {1, -1, -1, -1, -1},
    {0, 2, -1, -1, -1},
    {0, 1, 2, -1, -1},
    {0, 2, 3, -1, -1},
    {0, 1, 2, 3, -1},
    {0, 2, 3, 4, -1},
    {0, 1, 2, 3, 4},
}};

constexpr double kInputScale = 0.49975;
constexpr double kSilence = 0.0015259;  // about -56 dB: no transient below this peak
constexpr double kAlmostOne = 0.99999999;

// Two sections of the transient detector's high-pass: a1h, a2, b0, b1h, b2.
constexpr double kHighPass[2][5] = {
    {-0.39459505, 0.1865639, 0.3501609, -0.34838775, 0.3501609},
    {-0.5060425, 0.5611688, 0.4616118, -0.44815245, 0.4616118},
};

// Transient and block-switch thresholds per level (whole block, halves, quarters).
constexpr double kTransientRatio[3] = {0.4, 0.25, 0.15};
constexpr double kSwitchRatio[3] = {0.1, 0.075, 0.05};

}  // namespace

void Ac3EncoderCore::SetUp(const AC3EncodeParams& params) {
    acmod_ = params.mode & 7;
    lfeon_ = (params.mode >> 3) & 1;
    fscod_ = (params.mode >> 12) & 3;
    profile_selector_ = (params.mode >> 9) & 7;
    ThrowIfCorvoErr(ParameterError(params));
    frmsizecod_ = (params.frame_size >> 8) & 0x3f;
    options_ = params.options;
    bsi_ = params.bsi;
    // Selector 0 takes the record given, 1..5 the core's own profiles, 6 and 7 mean none.
    profile_ = profile_selector_ == 0   ? params.profile
               : profile_selector_ <= 5 ? &CoreProfile(profile_selector_)
                                        : nullptr;
    aux_bits_ = params.aux_bits;
    nfchans_ = kChannelsOfMode[acmod_];
    for (int ch = 0; ch < 5; ++ch) encoder_channel_[ch] = kModeChannels[acmod_][ch];
    encoder_channel_[kLfe] = 5;
    bandwidth_ = LookUpBandwidth(fscod_, frmsizecod_ >> 1, acmod_ == 0 ? 0 : nfchans_);
    if (bandwidth_.coupling_start + 1 >= bandwidth_.bandwidth_code) bandwidth_.coupling = false;
    frame_words_ = FrameWords(fscod_, frmsizecod_);
    five_eighths_words_ = frame_words_ / 2 + frame_words_ / 8;
    frame_peaks_.fill(0);
    lowest_level_[0] = lowest_level_[1] = 0x7fff / 32768.0;
    if (!initialised_) {
        state_ = {};
        drc_ = {};
        previous_dbpbcod_ = 0;
        previous_rematflg_ = {};
        snr_average_ = 0.234375;
        last_snr_offset_ = 272;
        filler_state_ = 1;
        rf_x1_ = rf_y1_ = 0;
        initialised_ = true;
    }
}

void Ac3EncoderCore::Analyse(const AC3EncodeParams& params) {
    rf_peak_ = 0;
    for (int block = 0; block < kBlocks; ++block) {
        BlockInfo& info = frame_->blocks[block];
        rf_sum_.fill(0.0);
        for (int ch = 0; ch < nfchans_; ++ch) {
            const int e = encoder_channel_[ch];
            ReadChannel(block, ch, params.channel[e] + params.offset[e], params.stride[e]);
        }
        std::array<std::array<double, 4>, 5> quarters;
        HighPassPeaks(quarters);
        bool any_switch = false;
        for (int ch = 0; ch < nfchans_; ++ch) {
            bool asks = false;
            info.transient[ch] =
                DetectTransient(ch, quarters[ch].data(), block_power_[block][ch], &asks);
            info.settled[ch] = !(asks || state_[ch].last_asked);
            state_[ch].last_asked = asks;
            any_switch |= asks;
        }
        if (options_ & kOptionRfMode) {
            // The first-order weighting of the mono sum an RF-mode decoder listens to.
            static constexpr double kRf[3][3] = {{0.15799, 0.948171, -0.716573},
                                                 {0.158115, 0.88362, -0.651996},
                                                 {0.160312, 0.677232, -0.445169}};
            const double* c = kRf[fscod_];
            for (double x : rf_sum_) {
                const double y = c[1] * x + c[2] * rf_x1_ - c[0] * rf_y1_;
                rf_x1_ = x;
                rf_y1_ = y;
                rf_peak_ = std::max(rf_peak_, std::fabs(y));
            }
        }
        // A block switches every full-bandwidth channel or none. Decoders that keep the
        // overlap of a mixed block (some long, some short transforms) in a downmix buffer
        // rebuild every channel but the first from it at the first such block, which turns
        // that block of the other channels into a click; with one transform length per block
        // no decoder meets that case.
        for (int ch = 0; ch < nfchans_; ++ch) {
            bool& last = state_[ch].last_blksw;
            info.blksw[ch] = any_switch;
            info.dithflag[ch] = !(any_switch || last);
            last = any_switch;
            TransformChannel(block, ch, any_switch);
        }
        if (lfeon_) {
            ReadChannel(block, kLfe, params.channel[5] + params.offset[5], params.stride[5]);
            TransformChannel(block, kLfe, false);
        }
        ChooseDbpbcod(block);
    }
}

void Ac3EncoderCore::ReadChannel(int block, int ch, const double* input, int stride) {
    ChannelState& state = state_[ch];
    ChannelBlock& out = frame_->channels[block][ch];
    double* x = block_input_[ch].data();
    const double* source = input + static_cast<ptrdiff_t>(block) * kBlockSamples * stride;
    const bool high_pass = (options_ & kOptionHighPass) != 0;
    double peak = 0, power = 0;
    for (int n = 0; n < kBlockSamples; ++n) {
        double v = kInputScale * source[static_cast<ptrdiff_t>(n) * stride];
        if (high_pass) {
            v -= state.dc;
            state.dc += 0.0001 * v;
        }
        x[n] = v;
    }
    if (ch != kLfe && (options_ & kOptionBandwidthLowPass)) {
        RunBiquads(BandwidthLowPass(bandwidth_.bandwidth_code), state.low_pass, x, kBlockSamples);
    }
    if (ch == kLfe && (options_ & kOptionLfeLowPass)) {
        RunBiquads(LfeLowPass(fscod_), state.lfe_low_pass, x, kBlockSamples);
    }
    for (int n = 0; n < kBlockSamples; ++n) {
        peak = std::max(peak, std::fabs(x[n]));
        power += x[n] * x[n];
    }
    if (ch != kLfe && (options_ & kOptionRfMode)) {
        // Weights of the encoder channels L C R Ls Rs in the mono sum.
        static constexpr double kWeight[5] = {0.0552427, 0.078125, 0.0552427, 0.0390625, 0.0390625};
        const double w = kWeight[encoder_channel_[ch]];
        for (int n = 0; n < kBlockSamples; ++n) rf_sum_[n] += w * x[n];
    }
    peak = std::min(peak, kAlmostOne);
    power /= kBlockSamples;
    const double window_peak = std::max(2 * peak, state.last_peak2);
    state.last_peak2 = 2 * peak;
    window_peak_[block][ch] = window_peak;
    block_power_[block][ch] = power;
    const int e = encoder_channel_[ch];
    frame_peaks_[e] = std::max<int16_t>(
        frame_peaks_[e], static_cast<int16_t>(std::min(32767.0, window_peak * 32768.0)));
    if (ch == kLfe) return;
    int doublings = 0;
    for (double p = window_peak; p < 0.5 && doublings < 4; p *= 2) ++doublings;
    out.gainrng = std::max(0, doublings - 1);
}

void Ac3EncoderCore::TransformChannel(int block, int ch, bool blksw) {
    ChannelState& state = state_[ch];
    ChannelBlock& out = frame_->channels[block][ch];
    const double* x = block_input_[ch].data();
    // Window: the rising half over the previous samples, the falling half over the new ones.
    std::array<double, 512> windowed;
    const auto& w = Window();
    for (int n = 0; n < kBlockSamples; ++n) {
        const double current = x[n];
        windowed[n] = state.overlap[n] * w[n];
        state.overlap[n] = current;
        windowed[256 + n] = current * w[255 - n];
    }
    if (blksw) {
        transform_.Short(windowed.data(), out.mdct.data(), out.mdst.data());
    } else {
        transform_.Long(windowed.data(), out.mdct.data(), out.mdst.data());
    }
    if (ch == kLfe) {
        for (int k = 7; k < 256; ++k) out.mdct[k] = out.mdst[k] = 0;
    }
}

void Ac3EncoderCore::HighPassPeaks(std::array<std::array<double, 4>, 5>& quarter) {
    // The detector's high-pass of every full-bandwidth channel, a sample of each channel in
    // turn: the channels' recursions are independent and overlap instead of waiting on each
    // other. Memories x1 x2 y1 y2 of the two sections; the last output enters each sum last,
    // which keeps one multiply and one subtraction on the recursion's path.
    struct Memory {
        double ax1, ax2, ay1, ay2, bx1, bx2, by1, by2;
    };
    std::array<Memory, 5> memory;
    std::array<const double*, 5> input;
    for (int ch = 0; ch < nfchans_; ++ch) {
        const auto& m = state_[ch].hp;
        memory[ch] = {m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7]};
        input[ch] = block_input_[ch].data();
        quarter[ch].fill(0.0);
    }
    const double* a = kHighPass[0];
    const double* b = kHighPass[1];
    for (int n = 0; n < kBlockSamples; ++n) {
        for (int ch = 0; ch < nfchans_; ++ch) {
            Memory& m = memory[ch];
            const double v = input[ch][n];
            const double y =
                (a[2] * v + 2 * a[3] * m.ax1 + a[4] * m.ax2 - a[1] * m.ay2) - 2 * a[0] * m.ay1;
            m.ax2 = m.ax1;
            m.ax1 = v;
            m.ay2 = m.ay1;
            m.ay1 = y;
            const double z =
                (b[2] * y + 2 * b[3] * m.bx1 + b[4] * m.bx2 - b[1] * m.by2) - 2 * b[0] * m.by1;
            m.bx2 = m.bx1;
            m.bx1 = y;
            m.by2 = m.by1;
            m.by1 = z;
            double& q = quarter[ch][n >> 6];
            q = std::max(q, std::fabs(z));
        }
    }
    for (int ch = 0; ch < nfchans_; ++ch) {
        const Memory& m = memory[ch];
        state_[ch].hp = {m.ax1, m.ax2, m.ay1, m.ay2, m.bx1, m.bx2, m.by1, m.by2};
        for (double& q : quarter[ch]) q = std::min(q, kAlmostOne);  // peaks stay below 1
    }
}

bool Ac3EncoderCore::DetectTransient(int ch, const double* quarter, double power, bool* blksw) {
    ChannelState& state = state_[ch];
    const double half[2] = {std::max(quarter[0], quarter[1]), std::max(quarter[2], quarter[3])};
    const double whole = std::max(half[0], half[1]);
    const double* levels[3] = {&whole, half, quarter};
    const int counts[3] = {1, 2, 4};
    bool transient_peak = false, switch_peak = false;
    for (int level = 0; level < 3; ++level) {
        double before = state.last_segment_peak[level];
        for (int s = 0; s < counts[level]; ++s) {
            const double p = levels[level][s];
            if (p * kTransientRatio[level] > before) transient_peak = true;
            if (p * kSwitchRatio[level] > before) switch_peak = true;
            before = p;
        }
        state.last_segment_peak[level] = before;
    }
    const bool loud = whole >= kSilence;
    const bool transient = transient_peak && loud && power >= state.last_power;
    *blksw = switch_peak && loud && 0.5 * power >= state.last_power;
    state.last_power = power;
    return transient;
}

void Ac3EncoderCore::ChooseDbpbcod(int block) {
    double loudest = 0;
    for (int ch = 0; ch < nfchans_; ++ch) loudest = std::max(loudest, block_power_[block][ch]);
    block_power_max_[block] = loudest;
    const double level = PowerLevel(loudest);
    static constexpr double kCentre[4] = {0.6438, 0.4777, 0.3117, 0.1456};
    static constexpr double kThreshold[3] = {0.5608, 0.3947, 0.2286};
    int code = previous_dbpbcod_;
    if (std::fabs(level - kCentre[code]) > 0.1246) {
        code = 3;
        for (int k = 0; k < 3; ++k) {
            if (level >= kThreshold[k]) {
                code = k;
                break;
            }
        }
    }
    frame_->blocks[block].dbpbcod = code;
    previous_dbpbcod_ = code;
}

}  // namespace lumora::ac3
