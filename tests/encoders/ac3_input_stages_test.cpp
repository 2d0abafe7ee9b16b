// The input stages (de-emphasis, surround phase shift and attenuation, LFE low-pass, DC
// high-pass, bandwidth low-pass) and the compression profiles, judged by ffmpeg's decoder.
#include <gtest/gtest.h>

#include <functional>

#include "ac3_test_support.h"
#include "encoder_test_support.h"
#include "encoders/ac3/ac3_profiles.h"

namespace lumora::testing {
namespace {

constexpr int kRate = 48000;

// One stage setup: configure changes the encoder before EncodeAc3 uses it, with fscod fixed at 0
// (48 kHz).
struct FilterCase {
    const char* name;
    int acmod;
    int bit_rate_index;
    std::function<void(CorvoPipes::AC3Encoder&)> configure;
};

class Ac3FilterStages : public ::testing::TestWithParam<FilterCase> {};

TEST_P(Ac3FilterStages, DecodeStrictly) {
    const FilterCase& c = GetParam();
    TempFolder folder;
    std::vector<Channel> pins(5);
    // Five distinct one-second pins, so every coded channel carries its own signal.
    for (int p = 0; p < 5; ++p) pins[p] = MusicSignal(kRate, kRate, 170 + 45 * p, 30 + p, 0.6);
    CorvoPipes::AC3Encoder encoder;
    c.configure(encoder);
    WriteFile(folder / "out.ac3",
              EncodeAc3(pins, Ac3Settings{c.acmod, 0, c.bit_rate_index}, &encoder));
    std::string log;
    EXPECT_TRUE(StrictlyValid(folder / "out.ac3", &log)) << log;
}

// Each stage appears alone and in combination across several modes; profile_5 alone uses acmod 0,
// dual mono.
INSTANTIATE_TEST_SUITE_P(
    Stages, Ac3FilterStages,
    ::testing::Values(
        FilterCase{"deemphasis_stereo", 2, 10, [](auto& e) { e.SetDeemphasis(true); }},
        FilterCase{"shift_and_attenuation_three_two", 7, 15,
                   [](auto& e) {
                       e.SetSurroundPhaseShift(true);
                       e.SetSurroundAttenuation(true);
                       e.SetDeemphasis(true);
                   }},
        FilterCase{"shift_two_one", 4, 12, [](auto& e) { e.SetSurroundPhaseShift(true); }},
        FilterCase{"high_pass_and_bandwidth_low_pass", 6, 11,
                   [](auto& e) {
                       e.SetHighPassFilter(true);
                       e.SetBandwidthLowPassFilter(true);
                   }},
        FilterCase{"profile_1", 2, 10, [](auto& e) { e.SetCompressionProfile(1); }},
        FilterCase{"profile_2", 2, 10, [](auto& e) { e.SetCompressionProfile(2); }},
        FilterCase{"profile_3", 2, 10, [](auto& e) { e.SetCompressionProfile(3); }},
        FilterCase{"profile_4", 2, 10, [](auto& e) { e.SetCompressionProfile(4); }},
        FilterCase{"profile_5", 0, 10, [](auto& e) { e.SetCompressionProfile(5); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Decoded channels of a mono tone: the phasor of one channel of the interleaved samples.
std::complex<double> DecodedPhasor(const std::vector<int16_t>& decoded, int channels, int channel,
                                   double omega) {
    // The decoded buffer interleaves channels samples per frame; offsetting the pointer by channel
    // and striding by channels hands Phasor one channel.
    const int frames = static_cast<int>(decoded.size() / channels);
    std::vector<double> values(decoded.begin(), decoded.end());
    return Phasor(values.data() + channel, channels, 8192, frames - 8192 - 4096, omega);
}

TEST(Ac3FilterStages, DecodedSurroundLagsNinetyDegreesAndSitsThreeDecibelsDown) {
    TempFolder folder;
    // The same 1 kHz tone goes on all five pins, so any phase or level difference between decoded
    // channels comes from the surround stages.
    const Channel tone = SineSignal(2 * kRate, kRate, 1000, 0.3);
    CorvoPipes::AC3Encoder encoder;
    encoder.SetSurroundPhaseShift(true);
    encoder.SetSurroundAttenuation(true);
    WriteFile(folder / "out.ac3",
              EncodeAc3(std::vector<Channel>(5, tone), Ac3Settings{7, 0, 15}, &encoder));
    std::string log;
    ASSERT_TRUE(StrictlyValid(folder / "out.ac3", &log)) << log;
    const auto decoded = DecodeAc3(folder / "out.ac3", 5);  // L R C Ls Rs
    ASSERT_FALSE(decoded.empty());
    const double omega = 2 * M_PI * 1000 / kRate;
    // Ratios against left cancel the shared delay and level: surrounds (decoded 3 and 4) should
    // sit at −π/2 and −3.01 dB (a factor of about 0.708), and fronts at 0 and 0 dB.
    const std::complex<double> left = DecodedPhasor(decoded, 5, 0, omega);
    for (int channel : {1, 2, 3, 4}) {
        const std::complex<double> ratio = DecodedPhasor(decoded, 5, channel, omega) / left;
        const bool surround = channel >= 3;
        EXPECT_NEAR(std::arg(ratio), surround ? -M_PI / 2 : 0.0, 0.02) << channel;
        EXPECT_NEAR(20 * std::log10(std::abs(ratio)), surround ? -3.01 : 0.0, 0.2) << channel;
    }
}

// Level in dB of the decoded LFE (ffmpeg's 5.1 order puts it fourth) against the input tone.
double DecodedLfeLevel(double frequency, bool low_pass, std::string* log) {
    TempFolder folder;
    // Forty frames of 1536 samples; five music channels fill the 5.1 layout while index 5 carries
    // the tone being measured.
    const int samples = 40 * ac3::kFrameSamples;
    std::vector<Channel> channels(6);
    for (int c = 0; c < 5; ++c) channels[c] = MusicSignal(samples, kRate, 180 + 40 * c, c + 3);
    channels[5] = SineSignal(samples, kRate, frequency, 0.4);
    ac3::Ac3EncoderCore core;
    const uint16_t options = low_pass ? ac3::kOptionLfeLowPass : 0;
    // Mode 7 with the LFE bit and selector 6 (no compression), at frmsizecod 30.
    WriteFile(folder / "out.ac3",
              EncodeWithCore(core, channels, 7 | (1 << 3) | (6 << 9), 30, options));
    if (!StrictlyValid(folder / "out.ac3", log)) return 0;
    const auto decoded = DecodeAc3(folder / "out.ac3", 6);
    if (decoded.empty()) return 0;
    const double omega = 2 * M_PI * frequency / kRate;
    // The level is relative to the input amplitude 0.4 × 32767 ≈ 13107, read at decoded LFE
    // position 3.
    return 20 * std::log10(std::abs(DecodedPhasor(decoded, 6, 3, omega)) / (0.4 * 32767));
}

TEST(Ac3LfeLowPass, DecodedLfeKeeps60HzAndDrops300Hz) {
    std::string log;
    // With the filter, 60 Hz must pass within 0.5 dB and 300 Hz must fall below −35 dB.
    EXPECT_NEAR(DecodedLfeLevel(60, true, &log), 0.0, 0.5) << log;
    EXPECT_LT(DecodedLfeLevel(300, true, &log), -35.0) << log;
    // The LFE channel's own bins reach beyond 300 Hz: without the filter the tone passes.
    EXPECT_NEAR(DecodedLfeLevel(300, false, &log), 0.0, 1.0) << log;
}

TEST(Ac3CoreProfiles, LoudPassageCutsAndLongSilenceBoosts) {
    // Mono: a moderate tone (no limiter action), then silence long enough for the slow release.
    const int loud_frames = 6, quiet_frames = 110;
    // 116 frames of a 440 Hz tone, zeroed from frame 6 on.
    Channel centre = SineSignal((loud_frames + quiet_frames) * ac3::kFrameSamples, kRate, 440, 0.5);
    std::fill(centre.begin() + loud_frames * ac3::kFrameSamples, centre.end(), 0);
    // Selector 0 takes the caller's record (the filter's profiles); 6 means none.
    for (int selector : {1, 2, 3, 4, 5, 6}) {
        TempFolder folder;
        ac3::Ac3EncoderCore core;
        int frame = 0, loud_code = 0, quiet_code = 0;
        // centre is pin 1 of mono acmod 1, and the selector goes in from bit 9 of the mode word.
        const auto bytes = EncodeWithCore(core, {{}, centre}, 1 | (selector << 9), 20, 0,
                                          [&](const ac3::Ac3EncoderCore& c) {
                                              // The callback runs once per frame, and block 5 is a
                                              // frame's last. loud_code keeps the end of the last
                                              // loud frame, while quiet_code ends as the value
                                              // after 110 silent frames.
                                              if (frame == loud_frames - 1)
                                                  loud_code = c.Block(5).dynrng;
                                              quiet_code = c.Block(5).dynrng;
                                              ++frame;
                                          });
        WriteFile(folder / "out.ac3", bytes);
        std::string log;
        EXPECT_TRUE(StrictlyValid(folder / "out.ac3", &log)) << selector << " " << log;
        if (selector <= 5) {
            // dynrng is read as a signed byte: 0x80 and above is a cut, 1 to 0x7f a boost, and 0
            // no change.
            EXPECT_GE(loud_code, 0x80) << "selector " << selector;  // negative: a cut
            EXPECT_GT(quiet_code, 0) << "selector " << selector;
            EXPECT_LT(quiet_code, 0x80) << "selector " << selector;  // positive: a boost
        } else {
            // Selector 6 leaves dynrng at 0 throughout, loud or quiet.
            EXPECT_EQ(loud_code, 0);
            EXPECT_EQ(quiet_code, 0);
        }
    }
}

TEST(Ac3CoreProfiles, TableHoldsTheCurvesEndingAtLevelZero) {
    for (int selector = 1; selector <= 5; ++selector) {
        const ac3::AC3CompressionProfile& p = ac3::CoreProfile(selector);
        // Every curve has at least five points, whose first column falls strictly from 1.0 to 0.0,
        // and a hold of 10 blocks.
        ASSERT_GE(p.points, 5) << selector;
        EXPECT_EQ(p.hold_blocks, 10);
        EXPECT_EQ(p.curve[0][0], 1.0);
        EXPECT_EQ(p.curve[p.points - 1][0], 0.0);
        for (int i = 1; i < p.points; ++i) EXPECT_LT(p.curve[i][0], p.curve[i - 1][0]);
    }
    // Single coefficients are pinned to exact values, so any edit to the tables fails here.
    EXPECT_EQ(ac3::CoreProfile(3).release_small, 0.999467);
    EXPECT_EQ(ac3::CoreProfile(4).curve[4][1], -0.625644);
    EXPECT_EQ(ac3::CoreProfile(5).release_large, 0.973686);
    // Selector 6 is the empty profile, with no points.
    EXPECT_EQ(ac3::CoreProfile(6).points, 0);
}

}  // namespace
}  // namespace lumora::testing
