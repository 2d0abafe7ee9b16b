/*
 * Drives the AC-3 command entry point, which takes a core, a command code and a parameter block.
 * It answers with a word whose low 16 bits are the core version and whose upper part holds an
 * error code, read back by CommandError. Deemphasis and phase-shift commands rewrite six
 * interleaved channels in place. AC3ChannelParams gives each channel's base pointer, stride,
 * offset and sample count, plus a mode word with the coding mode in the low bits and the sample
 * rate code from bit 12. Encode-frame takes an AC3EncodeCall instead. Reset puts the filter memory
 * back to rest. Responses are measured by matching outputs against tones with testing::Phasor.
 */
#include "encoders/ac3/ac3_command.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "ac3_test_support.h"
#include "runtime/errors.h"

namespace lumora::ac3 {
namespace {

// Value 15: coding mode 7 plus bit 3. The phase tests treat channels 3 and 4 as its surrounds.
constexpr uint16_t kThreeTwoLfe = 7 | (1 << 3);

// Six channels of count samples, interleaved with stride 6, and their command description.
struct Buffers {
    // All samples start at zero. Channel k begins at element k with stride 6, so sample n of
    // channel ch is at n*6+ch. For example, channel 2, sample 3 is at element 20.
    explicit Buffers(int count) : samples(static_cast<size_t>(count) * 6, 0.0) {
        for (int k = 0; k < 6; ++k) {
            params.channel[k] = samples.data() + k;
            params.stride[k] = 6;
        }
        params.samples = count;
    }
    double& At(int ch, int n) { return samples[static_cast<size_t>(n) * 6 + ch]; }
    std::vector<double> samples;
    AC3ChannelParams params;
};

TEST(Ac3Command, AnswersCarryTheErrorCodeAboveTheVersion) {
    Ac3EncoderCore core;
    const uint32_t reset = ac3_command(core, kCommandReset, {}, 0);
    EXPECT_EQ(reset, 0x0603u);
    // Command 3 is not a known command. The answer carries error -1, yet its low 16 bits still
    // hold the version, as the next line checks.
    EXPECT_EQ(CommandError(ac3_command(core, 3, {}, 0)), -1);
    EXPECT_EQ(ac3_command(core, 3, {}, 0) & 0xffff, 0x0603u);

    Buffers buffers(768);
    AC3EncodeParams encode;
    ac3::AC3FrameResult result;
    std::array<uint16_t, kMaxFrameWords> words{};
    // Bundles the encode parameters, the output word buffer and the result record for the
    // encode-frame command.
    AC3EncodeCall call{&encode, words.data(), &result};
    // A block that does not fit its command.
    EXPECT_EQ(CommandError(ac3_command(core, kCommandReset, &buffers.params, 0)), -1);
    EXPECT_EQ(CommandError(ac3_command(core, kCommandDeemphasis, {}, 0)), -1);
    EXPECT_EQ(CommandError(ac3_command(core, kCommandPhaseShift, &call, 0)), -1);
    EXPECT_EQ(CommandError(ac3_command(core, kCommandEncodeFrame, &buffers.params, 0)), -1);
    EXPECT_EQ(CommandError(ac3_command(core, kCommandDeemphasis,
                                       static_cast<AC3ChannelParams*>(nullptr), 0)),
              -1);
}

TEST(Ac3Command, EncodeFrameParameterErrorsWriteNothing) {
    Ac3EncoderCore core;
    ac3_command(core, kCommandReset, {}, 0);
    Buffers buffers(kFrameSamples);
    struct Case {
        uint16_t mode, frame_size;
        int error;
    };
    // In the frame size, the high byte picks the size: 20 is valid and 38 is not. Any bit in the
    // low byte is reserved. In the mode, bit 4 is reserved, and a sample rate code of 3 has its
    // own error, 4.
    const Case cases[] = {
        {static_cast<uint16_t>(2 | (3 << 12)), 20 << 8, 4},  // sample rate code 3
        {2 | 0x10, 20 << 8, 7},                              // reserved mode bit
        {2, (20 << 8) | 1, 7},                               // reserved frame-size bits
        {2, 38 << 8, 7},                                     // no such frame size
        {2, 20 << 8, 0},
    };
    for (const Case& c : cases) {
        AC3EncodeParams encode;
        for (int k = 0; k < 6; ++k) {
            encode.channel[k] = buffers.params.channel[k];
            encode.stride[k] = 6;
        }
        encode.mode = c.mode;
        encode.frame_size = c.frame_size;
        encode.pass_through = {1, 2, 3};
        std::array<uint16_t, kMaxFrameWords> words{};
        AC3FrameResult result;
        AC3EncodeCall call{&encode, words.data(), &result};
        EXPECT_EQ(CommandError(ac3_command(core, kCommandEncodeFrame, &call, 0)), c.error)
            << c.mode << " " << c.frame_size;
        // The static check gives the same error code without encoding, and pass_through is copied
        // into the result even when the call fails.
        EXPECT_EQ(Ac3EncoderCore::ParameterError(encode), c.error);
        EXPECT_EQ(result.pass_through, encode.pass_through);
        if (c.error != 0) {
            EXPECT_EQ(result.words, 0);
            EXPECT_EQ(words[0], 0);
            // Calling EncodeFrame directly with bad parameters throws instead of returning a code.
            EXPECT_THROW(core.EncodeFrame(encode, words.data()), BR_X);
        } else {
            // At 192 kbit/s, a 1536-sample frame at 48 kHz lasts 32 ms: 192000 × 0.032 / 8 = 768
            // bytes, or 384 words. The frame's first word is 0x0B77.
            EXPECT_EQ(result.words, 384);  // 192 kbit/s
            EXPECT_EQ(words[0], 0x0B77);
        }
    }
}

// Gain of the first-order filter (b0 + b1·e^{-jω}) / (1 + a1·e^{-jω}) on the unit circle, with one
// coefficient row per sample rate code. Here z holds e^{-jω}, so a tone at the rate's Nyquist
// frequency gives z = -1.
double DeemphasisGain(int fscod, double frequency) {
    static constexpr double kRates[3] = {48000, 44100, 32000};
    static constexpr double kC[3][3] = {{-0.656129, 0.448545, -0.104808},
                                        {-0.630563, 0.460455, -0.0912297},
                                        {-0.524178, 0.515986, -0.0406166}};
    const std::complex<double> z = std::polar(1.0, -2 * M_PI * frequency / kRates[fscod]);
    return std::abs((kC[fscod][1] + kC[fscod][2] * z) / (1.0 + kC[fscod][0] * z));
}

// Eight frames of a 0.5-amplitude tone are filtered in frame-sized calls. Each call moves every
// channel's offset to the start of frame f, which is element 6·frameSamples·f. The level is taken
// in dB relative to the 0.5 input.
TEST(Ac3Deemphasis, FollowsTheFiftyFifteenCurveOnTheChannelsOfTheMode) {
    for (int fscod = 0; fscod < 3; ++fscod) {
        const double rate = kSampleRates[fscod];
        for (double frequency : {100.0, 3183.0, 10000.0}) {
            Ac3EncoderCore core;
            ac3_command(core, kCommandReset, {}, 0);
            const int count = 8 * kFrameSamples;
            Buffers buffers(count);
            const double omega = 2 * M_PI * frequency / rate;
            for (int n = 0; n < count; ++n) {
                for (int ch = 0; ch < 6; ++ch) buffers.At(ch, n) = 0.5 * std::sin(omega * n);
            }
            // 2/1: left, right and the single surround; centre, Rs and the LFE stay as given.
            buffers.params.mode = static_cast<uint16_t>(4 | (fscod << 12));
            buffers.params.samples = kFrameSamples;
            for (int f = 0; f < 8; ++f) {
                buffers.params.offset.fill(6 * kFrameSamples * f);
                ASSERT_EQ(CommandError(ac3_command(core, kCommandDeemphasis, &buffers.params, 0)),
                          0);
            }
            const double expected = 20 * std::log10(DeemphasisGain(fscod, frequency));
            for (int ch = 0; ch < 6; ++ch) {
                const double level =
                    20 * std::log10(std::abs(testing::Phasor(buffers.samples.data() + ch, 6, 4096,
                                                             count - 4096, omega)) /
                                    0.5);
                const bool present = ch == 0 || ch == 2 || ch == 3;
                // Channels in the 2/1 mode must show the filter gain to within 0.01 dB. The others
                // must come out unchanged at 0 dB.
                EXPECT_NEAR(level, present ? expected : 0.0, 0.01)
                    << "fscod " << fscod << " " << frequency << " Hz channel " << ch;
            }
        }
    }
}

// Only channel 1 carries a signal. Core a filters both frames in one call, while core b splits
// them at sample 1000, moving the offset 6·1000 elements for the second call. Equal results show
// that the filter state carries from call to call.
TEST(Ac3Deemphasis, MemoryRunsAcrossCallsUntilTheReset) {
    const int count = 2 * kFrameSamples;
    Buffers whole(count), split(count), after_reset(count);
    for (Buffers* b : {&whole, &split, &after_reset}) {
        for (int n = 0; n < count; ++n) b->At(1, n) = std::sin(0.3 * n) * std::cos(0.001 * n);
        b->params.mode = 1;  // centre only
    }
    Ac3EncoderCore a, b;
    ac3_command(a, kCommandReset, {}, 0);
    ac3_command(b, kCommandReset, {}, 0);
    ac3_command(a, kCommandDeemphasis, &whole.params, 0);
    split.params.samples = 1000;
    ac3_command(b, kCommandDeemphasis, &split.params, 0);
    split.params.samples = count - 1000;
    split.params.offset.fill(6 * 1000);
    ac3_command(b, kCommandDeemphasis, &split.params, 0);
    EXPECT_EQ(whole.samples, split.samples);
    // After a reset the filter starts from rest again, as in a new core.
    ac3_command(a, kCommandReset, {}, 0);
    ac3_command(a, kCommandDeemphasis, &after_reset.params, 0);
    EXPECT_EQ(after_reset.samples, whole.samples);
}

// No reset is sent first. A sample rate code of 3 throws BR_X with domain, code and message,
// instead of returning an error in the answer word.
TEST(Ac3Deemphasis, SampleRateCode3IsFatal) {
    Ac3EncoderCore core;
    Buffers buffers(16);
    buffers.params.mode = static_cast<uint16_t>(2 | (3 << 12));
    try {
        ac3_command(core, kCommandDeemphasis, &buffers.params, 0);
        FAIL() << "no exception";
    } catch (const BR_X& error) {
        EXPECT_EQ(error.GetDomain(), kDomainBR);
        EXPECT_EQ(error.GetCode(), 2);
        EXPECT_NE(std::string(error.what()).find("dmph: Illegal sample rate code"),
                  std::string::npos);
    }
}

// Sends a tone through the phase-shift command in runs of 768 and measures every channel
// against the input delayed by 639 samples: level ratio and phase difference.
struct Measured {
    std::array<double, 6> level_db{}, phase{};
};

Measured MeasureShift(int fscod, double frequency, uint16_t mode) {
    const int runs = 48;
    const int count = runs * SurroundPhaseShifter::kRun;
    Buffers buffers(count);
    const double omega = 2 * M_PI * frequency / kSampleRates[fscod];
    for (int n = 0; n < count; ++n) {
        for (int ch = 0; ch < 6; ++ch) buffers.At(ch, n) = 0.5 * std::sin(omega * n);
    }
    Ac3EncoderCore core;
    ac3_command(core, kCommandReset, {}, 0);
    buffers.params.mode = static_cast<uint16_t>(mode | (fscod << 12));
    // Runs must be whole multiples of kRun, so each call takes two runs. The offset moves by
    // 6·2·kRun elements per call.
    buffers.params.samples = 2 * SurroundPhaseShifter::kRun;
    for (int call = 0; call < runs / 2; ++call) {
        buffers.params.offset.fill(6 * 2 * SurroundPhaseShifter::kRun * call);
        EXPECT_EQ(CommandError(ac3_command(core, kCommandPhaseShift, &buffers.params, 0)), 0);
    }
    // 0.5·sin(ω(n − 639)) as a phasor.
    const std::complex<double> reference =
        std::complex<double>(0, -0.5) * std::polar(1.0, -omega * SurroundPhaseShifter::kDelay);
    Measured m;
    for (int ch = 0; ch < 6; ++ch) {
        const std::complex<double> ratio =
            testing::Phasor(buffers.samples.data() + ch, 6, 4096, count - 4096, omega) / reference;
        // Dividing by the delayed reference leaves only the extra gain and phase that the command
        // adds to each channel.
        m.level_db[ch] = 20 * std::log10(std::abs(ratio));
        m.phase[ch] = std::arg(ratio);
    }
    return m;
}

// Checked at two sample rates and at tones up to 0.45 of the rate. Every channel keeps its level
// within 0.05 dB. The surrounds, channels 3 and 4, sit at -π/2 against the delayed input, and all
// other channels sit at 0.
TEST(Ac3PhaseShift, SurroundsLeadByNinetyDegreesAndEveryChannelIsDelayed639) {
    for (int fscod : {0, 2}) {
        const double rate = kSampleRates[fscod];
        for (double frequency : {120.0, 400.0, 1000.0, 4000.0, 11000.0, 0.45 * rate}) {
            const Measured m = MeasureShift(fscod, frequency, kThreeTwoLfe | kModePhaseShift);
            for (int ch = 0; ch < 6; ++ch) {
                const bool surround = ch == 3 || ch == 4;
                EXPECT_NEAR(m.level_db[ch], 0.0, 0.05) << frequency << " Hz channel " << ch;
                EXPECT_NEAR(m.phase[ch], surround ? -M_PI / 2 : 0.0, 0.001)
                    << frequency << " Hz channel " << ch;
            }
        }
    }
}

// The attenuation flag alone cuts channels 3 and 4 by 20·log10(1/√2) ≈ -3.0103 dB, whether or not
// the shift is on. Without the shift they stay exact delays, with zero phase to within 1e-6.
TEST(Ac3PhaseShift, AttenuationCutsTheSurroundsByThreeDecibels) {
    const Measured shifted =
        MeasureShift(0, 1000, kThreeTwoLfe | kModePhaseShift | kModeSurroundAttenuation);
    const Measured delayed = MeasureShift(0, 1000, kThreeTwoLfe | kModeSurroundAttenuation);
    for (int ch = 0; ch < 6; ++ch) {
        const bool surround = ch == 3 || ch == 4;
        EXPECT_NEAR(shifted.level_db[ch], surround ? -3.0103 : 0.0, 0.05) << ch;
        EXPECT_NEAR(delayed.level_db[ch], surround ? -3.0103 : 0.0, 1e-6) << ch;
        EXPECT_NEAR(delayed.phase[ch], 0.0, 1e-6) << ch;
    }
}

TEST(Ac3PhaseShift, OneSurroundIsShiftedAndTurningTheShiftOffKeepsAlignment) {
    // 2/1: Ls is the only surround; after the shift stops, it is the input delayed exactly.
    const int run = SurroundPhaseShifter::kRun;
    const int count = 8 * run;
    Buffers buffers(count);
    std::vector<double> input(count);
    for (int n = 0; n < count; ++n) {
        input[n] = std::sin(0.05 * n) + 0.3 * std::sin(0.71 * n);
        for (int ch = 0; ch < 6; ++ch) buffers.At(ch, n) = input[n];
    }
    Ac3EncoderCore core;
    ac3_command(core, kCommandReset, {}, 0);
    buffers.params.samples = run;
    for (int r = 0; r < 8; ++r) {
        // The first four runs use mode 4 with the shift on, and the last four use plain mode 4.
        buffers.params.mode = r < 4 ? 4 | kModePhaseShift : 4;
        buffers.params.offset.fill(6 * run * r);
        ASSERT_EQ(CommandError(ac3_command(core, kCommandPhaseShift, &buffers.params, 0)), 0);
    }
    const int delay = SurroundPhaseShifter::kDelay;
    // The checks start at run 4, the first run with the shift off, because the delay line must
    // already be lined up there.
    for (int n = 4 * run; n < count; ++n) {
        for (int ch : {0, 2, 3}) ASSERT_EQ(buffers.At(ch, n), input[n - delay]) << ch << " " << n;
    }
    // Channels outside the mode are untouched.
    for (int n = 0; n < count; ++n) {
        for (int ch : {1, 4, 5}) ASSERT_EQ(buffers.At(ch, n), input[n]) << ch << " " << n;
    }
    // While shifting, Ls was no mere delay.
    double difference = 0;
    // Runs 2 and 3 are used because they come after the delay has filled and before the shift
    // stops.
    for (int n = 2 * run; n < 4 * run; ++n)
        difference = std::max(difference, std::fabs(buffers.At(3, n) - input[n - delay]));
    EXPECT_GT(difference, 0.1);
}

// Sample counts of 700, 769 and -768 are each refused, since none is a whole multiple of 768.
TEST(Ac3PhaseShift, RunsMustBeWholeMultiplesOf768AndChannelsDescribed) {
    Ac3EncoderCore core;
    ac3_command(core, kCommandReset, {}, 0);
    Buffers buffers(1536);
    buffers.params.mode = 7 | kModePhaseShift;
    for (int samples : {700, 769, -768}) {
        buffers.params.samples = samples;
        EXPECT_EQ(CommandError(ac3_command(core, kCommandPhaseShift, &buffers.params, 0)), -1)
            << samples;
    }
    buffers.params.samples = 768;
    // Mode 7 uses channel 3, so a null pointer there is refused by both the phase-shift and the
    // deemphasis commands.
    buffers.params.channel[3] = nullptr;
    EXPECT_EQ(CommandError(ac3_command(core, kCommandPhaseShift, &buffers.params, 0)), -1);
    EXPECT_EQ(CommandError(ac3_command(core, kCommandDeemphasis, &buffers.params, 0)), -1);
    buffers.params.mode = 2 | kModePhaseShift;  // 2/0 needs no surround buffer
    EXPECT_EQ(CommandError(ac3_command(core, kCommandPhaseShift, &buffers.params, 0)), 0);
}

}  // namespace
}  // namespace lumora::ac3
