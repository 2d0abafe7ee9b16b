#include <gtest/gtest.h>

#include "ac3_test_support.h"
#include "encoder_test_support.h"

namespace lumora::testing {
namespace {

constexpr int kRate = 48000;

struct QualityCase {
    const char* name;
    int acmod;
    int bit_rate_index;
    const char* layout;  // ffmpeg's name for the layout
};

class Ac3Quality : public ::testing::TestWithParam<QualityCase> {};

// Our pins (L C R Ls Rs) in ffmpeg's native channel order for the layout.
std::vector<int> NativeOrder(int acmod) {
    return acmod == 2 ? std::vector<int>{0, 2} : std::vector<int>{0, 2, 1, 3, 4};
}

double Rms(const std::vector<int16_t>& samples, int channels, int channel) {
    double sum = 0;
    const size_t frames = samples.size() / channels;
    for (size_t n = 4096; n < frames - 4096; ++n)
        sum += std::pow(samples[n * channels + channel], 2);
    return std::sqrt(sum / static_cast<double>(frames - 8192));
}

TEST_P(Ac3Quality, MatchesFfmpegWithinOneDecibel) {
    const QualityCase& c = GetParam();
    TempFolder folder;
    const int samples = 3 * kRate;
    std::vector<Channel> pins(5);
    for (int p = 0; p < 5; ++p) pins[p] = MusicSignal(samples, kRate, 147 + 61 * p, 11 + p);
    const std::vector<int> order = NativeOrder(c.acmod);
    const int channels = static_cast<int>(order.size());
    WriteFile(folder / "ours.ac3", EncodeAc3(pins, Ac3Settings{c.acmod, 0, c.bit_rate_index}));

    std::vector<uint8_t> pcm(static_cast<size_t>(samples) * channels * 2);
    for (int n = 0; n < samples; ++n) {
        for (int i = 0; i < channels; ++i)
            std::memcpy(&pcm[(static_cast<size_t>(n) * channels + i) * 2], &pins[order[i]][n], 2);
    }
    WriteFile(folder / "in.pcm", pcm);
    int status = 0;
    RunCommand("ffmpeg -v error -y -f s16le -ar 48000 -ac " + std::to_string(channels) +
                   " -channel_layout '" + c.layout + "' -i '" + (folder / "in.pcm").string() +
                   "' -c:a ac3 -threads 1 -b:a " +
                   std::to_string(ac3::kBitRateKbps[c.bit_rate_index]) + "k '" +
                   (folder / "theirs.ac3").string() + "'",
               status);
    ASSERT_EQ(status, 0);
    const auto ours = DecodeAc3(folder / "ours.ac3", channels);
    const auto theirs = DecodeAc3(folder / "theirs.ac3", channels);
    ASSERT_FALSE(ours.empty());
    ASSERT_FALSE(theirs.empty());
    for (int i = 0; i < channels; ++i) {
        const Channel& input = pins[order[i]];
        // Both encoders delay by the transform's overlap; find the alignment of each.
        int shift = -1, their_shift = -2;
        const double snr_ours = ChannelSnr(input, ours, channels, i, 600, &shift);
        const double snr_theirs = ChannelSnr(input, theirs, channels, i, 600, &their_shift);
        std::printf("%s channel %d: SNR ours %.2f dB, ffmpeg %.2f dB\n", c.name, i, snr_ours,
                    snr_theirs);
        EXPECT_EQ(shift, their_shift) << "channel " << i;
        EXPECT_GT(snr_ours, snr_theirs - 1.0) << "channel " << i;
        // An SNR above 20 dB already bounds correlation (> 0.99) and level; check the level too.
        std::vector<int16_t> in_copy(input.begin(), input.end());
        EXPECT_NEAR(20 * std::log10(Rms(ours, channels, i) / Rms(in_copy, 1, 0)), 0.0, 0.3)
            << "channel " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Music, Ac3Quality,
                         ::testing::Values(QualityCase{"stereo_192", 2, 10, "stereo"},
                                           QualityCase{"three_two_448", 7, 15, "5.0(side)"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every channel of every mode and rate against ffmpeg's encoder, on music whose notes start at
// different times in each channel, and on a transient in one channel only.
struct ChannelCase {
    const char* mode;
    int acmod;
    bool lfe;
    const char* layout;  // ffmpeg's name for the layout
    int kbps;
};

// Encoder channels (L C R Ls Rs LFE) in ffmpeg's native order for each layout.
std::vector<int> EncoderChannels(int acmod, bool lfe) {
    switch (acmod) {
        case 1:
            return {1};
        case 2:
            return {0, 2};
        default:
            return lfe ? std::vector<int>{0, 2, 1, 5, 3, 4} : std::vector<int>{0, 2, 1, 3, 4};
    }
}

// A note of a few harmonics on a slowly gliding pitch, struck every period seconds from
// first_onset on (before it the tone sounds steadily); a negative period keeps it steady.
Channel NoteSignal(int samples, double pitch, double first_onset, double period, unsigned seed,
                   int harmonics) {
    Channel out(samples);
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0.0, 1.0);
    double phase = 0;
    for (int n = 0; n < samples; ++n) {
        const double t = static_cast<double>(n) / kRate;
        phase +=
            2 * M_PI * pitch * (1.0 + 0.08 * t) * (1.0 + 0.003 * std::sin(10 * M_PI * t)) / kRate;
        double envelope = 0.5;
        if (period > 0 && t >= first_onset) {
            const double note = std::fmod(t - first_onset, period);
            envelope = std::exp(-3.0 * note) * (note < 0.003 ? note / 0.003 : 1.0);
        }
        double v = 0;
        for (int h = 1; h <= harmonics; ++h) v += std::sin(h * phase + h) / (h * h);
        v = 0.3 * envelope * v + 0.002 * noise(random);
        out[n] = static_cast<int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767));
    }
    return out;
}

// Adds a click: a burst of noise decaying within a few milliseconds.
void AddTransient(Channel& channel, int at, unsigned seed) {
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0.0, 1.0);
    for (int n = 0; n < 480 && at + n < static_cast<int>(channel.size()); ++n) {
        const double v = channel[at + n] + 12000 * std::exp(-n / 60.0) * noise(random);
        channel[at + n] = static_cast<int16_t>(std::lround(std::clamp(v, -32768.0, 32767.0)));
    }
}

// Error RMS of each 256-sample block of one decoded channel aligned at shift.
std::vector<double> BlockErrors(const Channel& input, const std::vector<int16_t>& decoded,
                                int channels, int channel, int shift) {
    std::vector<double> errors;
    const int total = static_cast<int>(
        std::min<size_t>(input.size(), decoded.size() / channels - static_cast<size_t>(shift)));
    for (int start = 1024; start + 256 <= total - 1024; start += 256) {
        double sum = 0;
        for (int n = start; n < start + 256; ++n) {
            const double d =
                input[n] - decoded[static_cast<size_t>(n + shift) * channels + channel];
            sum += d * d;
        }
        errors.push_back(std::sqrt(sum / 256));
    }
    return errors;
}

// The signals (in ffmpeg's channel order) encoded by our core and by ffmpeg, both decoded by
// ffmpeg; our stream must pass its strict decode.
struct Decoded {
    std::vector<int16_t> ours, theirs;
};

Decoded EncodeBoth(const ChannelCase& c, const std::vector<Channel>& signals) {
    TempFolder folder;
    const std::vector<int> order = EncoderChannels(c.acmod, c.lfe);
    const int channels = static_cast<int>(order.size());
    const int samples = static_cast<int>(signals[0].size());
    std::vector<Channel> encoder_input(6);
    for (int i = 0; i < channels; ++i) encoder_input[order[i]] = signals[i];
    ac3::Ac3EncoderCore core;
    const uint16_t mode = static_cast<uint16_t>(c.acmod | (c.lfe ? 8 : 0) | (6 << 9));
    int index = 0;
    while (ac3::kBitRateKbps[index] != c.kbps) ++index;
    const std::vector<uint8_t> stream = EncodeWithCore(core, encoder_input, mode, 2 * index, 0);
    EXPECT_FALSE(stream.empty());
    WriteFile(folder / "ours.ac3", stream);
    std::string log;
    EXPECT_TRUE(StrictlyValid(folder / "ours.ac3", &log)) << log;

    std::vector<uint8_t> pcm(static_cast<size_t>(samples) * channels * 2);
    for (int n = 0; n < samples; ++n) {
        for (int i = 0; i < channels; ++i)
            std::memcpy(&pcm[(static_cast<size_t>(n) * channels + i) * 2], &signals[i][n], 2);
    }
    WriteFile(folder / "in.pcm", pcm);
    int status = 0;
    RunCommand("ffmpeg -v error -y -threads 1 -f s16le -ar 48000 -ac " + std::to_string(channels) +
                   " -channel_layout '" + c.layout + "' -i '" + (folder / "in.pcm").string() +
                   "' -threads 1 -c:a ac3 -b:a " + std::to_string(c.kbps) + "k '" +
                   (folder / "theirs.ac3").string() + "'",
               status);
    EXPECT_EQ(status, 0);
    return {DecodeAc3(folder / "ours.ac3", channels), DecodeAc3(folder / "theirs.ac3", channels)};
}

constexpr int kTestSamples = 5 * kRate / 2;

class Ac3ChannelQuality : public ::testing::TestWithParam<ChannelCase> {};

TEST_P(Ac3ChannelQuality, EveryChannelWithinOneDecibelOfFfmpeg) {
    const ChannelCase& c = GetParam();
    const std::vector<int> order = EncoderChannels(c.acmod, c.lfe);
    const int channels = static_cast<int>(order.size());
    // Notes every half second (the LFE's low ones every 0.75 s), each channel's a little after
    // the one before.
    std::vector<Channel> signals(channels);
    for (int i = 0; i < channels; ++i) {
        signals[i] = order[i] == 5
                         ? NoteSignal(kTestSamples, 41, 0.5, 0.75, 90, 3)
                         : NoteSignal(kTestSamples, 147 + 61 * i, 0.33 + 0.19 * i, 0.5, 20 + i, 6);
    }
    const Decoded decoded = EncodeBoth(c, signals);
    ASSERT_FALSE(decoded.ours.empty());
    ASSERT_FALSE(decoded.theirs.empty());
    for (int i = 0; i < channels; ++i) {
        int shift = -1, their_shift = -2;
        const double ours = ChannelSnr(signals[i], decoded.ours, channels, i, 600, &shift);
        const double theirs =
            ChannelSnr(signals[i], decoded.theirs, channels, i, 600, &their_shift);
        std::printf("%s %dk channel %d: SNR ours %.2f dB, ffmpeg %.2f dB\n", c.mode, c.kbps, i,
                    ours, theirs);
        EXPECT_EQ(shift, their_shift) << "channel " << i;
        EXPECT_GT(ours, theirs - 1.0) << "channel " << i;
    }
}

TEST_P(Ac3ChannelQuality, TransientInOneChannelLeavesNoClick) {
    const ChannelCase& c = GetParam();
    const std::vector<int> order = EncoderChannels(c.acmod, c.lfe);
    const int channels = static_cast<int>(order.size());
    // A note in the first channel from 0.33 s on and a burst on top of it at 1.7 s, steady
    // tones in every other channel: the first block switch must leave them alone.
    std::vector<Channel> signals(channels);
    for (int i = 0; i < channels; ++i) {
        const bool lfe = order[i] == 5;
        signals[i] =
            i == 0 ? NoteSignal(kTestSamples, 147, 0.33, 0.5, 20, 6)
                   : NoteSignal(kTestSamples, lfe ? 41 : 150 + 23 * i, 0, -1, 20 + i, lfe ? 3 : 6);
    }
    AddTransient(signals[0], kRate * 17 / 10, 7);
    const Decoded decoded = EncodeBoth(c, signals);
    ASSERT_FALSE(decoded.ours.empty());
    ASSERT_FALSE(decoded.theirs.empty());
    for (int i = 0; i < channels; ++i) {
        int shift = -1, their_shift = -2;
        const double snr = ChannelSnr(signals[i], decoded.ours, channels, i, 600, &shift);
        const double their_snr =
            ChannelSnr(signals[i], decoded.theirs, channels, i, 600, &their_shift);
        const auto errors = BlockErrors(signals[i], decoded.ours, channels, i, shift);
        const auto their_errors = BlockErrors(signals[i], decoded.theirs, channels, i, their_shift);
        const double worst = *std::max_element(errors.begin(), errors.end());
        const double their_worst = *std::max_element(their_errors.begin(), their_errors.end());
        std::printf(
            "%s %dk channel %d: SNR ours %.2f dB, ffmpeg %.2f dB; worst block error "
            "ours %.1f, ffmpeg %.1f\n",
            c.mode, c.kbps, i, snr, their_snr, worst, their_worst);
        // No block decodes as a click (an error near the signal's level, tens of times
        // ffmpeg's): short transforms may cost a few times ffmpeg's worst block at low rates.
        EXPECT_LT(worst, 5 * their_worst + 50) << "channel " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(ModesAndRates, Ac3ChannelQuality,
                         ::testing::Values(ChannelCase{"mono", 1, false, "mono", 96},
                                           ChannelCase{"mono", 1, false, "mono", 192},
                                           ChannelCase{"mono", 1, false, "mono", 448},
                                           ChannelCase{"mono", 1, false, "mono", 640},
                                           ChannelCase{"stereo", 2, false, "stereo", 96},
                                           ChannelCase{"stereo", 2, false, "stereo", 192},
                                           ChannelCase{"stereo", 2, false, "stereo", 448},
                                           ChannelCase{"stereo", 2, false, "stereo", 640},
                                           ChannelCase{"three_two", 7, false, "5.0(side)", 96},
                                           ChannelCase{"three_two", 7, false, "5.0(side)", 192},
                                           ChannelCase{"three_two", 7, false, "5.0(side)", 448},
                                           ChannelCase{"three_two", 7, false, "5.0(side)", 640},
                                           ChannelCase{"three_two_lfe", 7, true, "5.1(side)", 96},
                                           ChannelCase{"three_two_lfe", 7, true, "5.1(side)", 192},
                                           ChannelCase{"three_two_lfe", 7, true, "5.1(side)", 448},
                                           ChannelCase{"three_two_lfe", 7, true, "5.1(side)", 640}),
                         [](const auto& info) {
                             return std::string(info.param.mode) + "_" +
                                    std::to_string(info.param.kbps);
                         });

}  // namespace
}  // namespace lumora::testing
