#include <gtest/gtest.h>

#include "ac3_test_support.h"
#include "encoder_test_support.h"

namespace lumora::test {
namespace {

constexpr int kRate = 48000;

struct QualityCase {
    const char* name;
    int acmod;
    int bit_rate_index;
    const char* layout;  // ffmpeg's name for the layout
};

class Ac3Quality : public testing::TestWithParam<QualityCase> {};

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
                   "' -c:a ac3 -threads 1 -b:a " + std::to_string(ac3::kBitRateKbps[c.bit_rate_index]) +
                   "k '" + (folder / "theirs.ac3").string() + "'",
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
                         testing::Values(QualityCase{"stereo_192", 2, 10, "stereo"},
                                         QualityCase{"three_two_448", 7, 15, "5.0(side)"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lumora::test
