/*
 * Encodes synthetic signals into AC-3 and checks the streams in several ways. Header fields are
 * read straight from the first frame's bytes, and whole streams are decoded strictly by the
 * StrictlyValid helper. Frame sizes are walked by frmsizecod and compared with ffprobe's packet
 * sizes, an LFE channel is driven through Ac3EncoderCore directly, and time-code prefixes are read
 * back through ac3_stream. The parameterised suites share StreamCase, whose acmod, fscod and
 * bit-rate index go into Ac3Settings for EncodeAc3. Each test writes its bytes into its own
 * TempFolder before an outside checker reads the file.
 */
#include <gtest/gtest.h>

#include "../streams/memory_file_stream.h"
#include "ac3_test_support.h"
#include "encoder_test_support.h"
#include "runtime/errors.h"
#include "sessions/audio_parsers/ac3_stream.h"

namespace lumora::testing {
namespace {

constexpr int kRate = 48000;

// One music-like signal per pin of the mode.
std::vector<Channel> MusicPins(int samples, int rate) {
    std::vector<Channel> pins(5);
    // The arguments differ per pin (p = 2 gives 306 and 3), so the five channels are not copies of
    // one another.
    for (int p = 0; p < 5; ++p) pins[p] = MusicSignal(samples, rate, 196 + 55 * p, p + 1);
    return pins;
}

// One encoder configuration: fscod indexes ac3::kSampleRates, and bit_rate_index is the upper five
// bits of frmsizecod, as the header checks below read it.
struct StreamCase {
    const char* name;
    int acmod, fscod, bit_rate_index;
};

class Ac3StreamValidity : public ::testing::TestWithParam<StreamCase> {};

TEST_P(Ac3StreamValidity, DecodesStrictlyWithTheRightHeader) {
    const StreamCase& c = GetParam();
    // MusicPins gets the rate as its sample count, so each case encodes one second of signal.
    const int rate = ac3::kSampleRates[c.fscod];
    TempFolder folder;
    const auto bytes =
        EncodeAc3(MusicPins(rate, rate), Ac3Settings{c.acmod, c.fscod, c.bit_rate_index});
    ASSERT_GE(bytes.size(), 6u);
    // The header is read bit by bit: bytes 0 and 1 hold the sync word, byte 4 holds fscod in its
    // top two bits and frmsizecod in the low six, byte 5 holds bsid in its top five, and byte 6
    // holds acmod in its top three.
    EXPECT_EQ(bytes[0], 0x0B);
    EXPECT_EQ(bytes[1], 0x77);
    EXPECT_EQ(bytes[4] >> 6, c.fscod);
    // For example, stereo_192 at 48 kHz carries frmsizecod 20, and (20 & 0x3f) >> 1 gives index
    // 10.
    EXPECT_EQ((bytes[4] & 0x3f) >> 1, c.bit_rate_index);
    EXPECT_EQ(bytes[5] >> 3, 8);  // bsid
    EXPECT_EQ(bytes[6] >> 5, c.acmod);
    WriteFile(folder / "out.ac3", bytes);
    std::string log;
    EXPECT_TRUE(StrictlyValid(folder / "out.ac3", &log)) << log;
}

// Silence, clicks, loud noise and tones in turn, different on each channel: block switching,
// channels leaving and rejoining coupling, and exponent strategies of every kind.
std::vector<Channel> HardPins(int samples, int rate) {
    std::vector<Channel> pins(5, Channel(samples));
    std::mt19937 random(17);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    for (int p = 0; p < 5; ++p) {
        for (int n = 0; n < samples; ++n) {
            // Channel p runs p sections ahead, so the five channels are always in different kinds
            // of section; for example n = 4500 and p = 3 give (2 + 3) % 5 = 0, which is silence.
            const int section = (n / 2000 + p) % 5;
            double v = 0;
            // Section 0 stays zero, section 1 has three samples of 0.95 every 700, section 2 is
            // plain noise, section 3 is a tone at 300 + 500p Hz, and section 4 is noise swung by a
            // 3 Hz sine.
            if (section == 1 && n % 700 < 3) v = 0.95;
            if (section == 2) v = 0.9 * noise(random);
            if (section == 3) v = 0.5 * std::sin(2 * M_PI * (300 + 500 * p) * n / rate);
            if (section == 4) v = 0.3 * noise(random) * std::sin(2 * M_PI * 3 * n / rate);
            // Every v stays within ±0.95, so scaling by 32767 never leaves the int16 range.
            pins[p][n] = static_cast<int16_t>(std::lround(v * 32767));
        }
    }
    return pins;
}

class Ac3HardStreamValidity : public ::testing::TestWithParam<StreamCase> {};

TEST_P(Ac3HardStreamValidity, DecodesStrictly) {
    const StreamCase& c = GetParam();
    const int rate = ac3::kSampleRates[c.fscod];
    TempFolder folder;
    // Two seconds at 48 kHz span 96000 / 2000 = 48 sections, so each channel passes through every
    // kind of section several times.
    WriteFile(folder / "out.ac3",
              EncodeAc3(HardPins(2 * rate, rate), Ac3Settings{c.acmod, c.fscod, c.bit_rate_index}));
    std::string log;
    EXPECT_TRUE(StrictlyValid(folder / "out.ac3", &log)) << log;
}

// Test names come from StreamCase::name, so every name in a suite must be unique and a valid test
// identifier.
INSTANTIATE_TEST_SUITE_P(Transients, Ac3HardStreamValidity,
                         ::testing::Values(StreamCase{"stereo_96", 2, 0, 6},
                                           StreamCase{"two_two_192", 6, 0, 10},
                                           StreamCase{"three_two_192", 7, 0, 10},
                                           StreamCase{"three_two_448", 7, 0, 15},
                                           StreamCase{"dual_mono_44k_128", 0, 1, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Modes, Ac3StreamValidity,
    ::testing::Values(StreamCase{"stereo_192", 2, 0, 10}, StreamCase{"mono_96", 1, 0, 6},
                      StreamCase{"dual_mono_192", 0, 0, 10}, StreamCase{"three_one_384", 5, 0, 14},
                      StreamCase{"two_two_192", 6, 0, 10}, StreamCase{"three_two_448", 7, 0, 15},
                      StreamCase{"three_two_640", 7, 0, 18}, StreamCase{"stereo_44k_192", 2, 1, 10},
                      StreamCase{"two_one_32k_256", 4, 2, 12}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Ac3Stream, FrameSizesAt44kAlternateAsFfprobeReads) {
    TempFolder folder;
    const int rate = 44100;
    // Pin 1 stays empty because stereo (acmod 2) takes pins 0 and 2; fscod 1 selects 44.1 kHz and
    // index 10 selects 192 kbit/s.
    const auto bytes =
        EncodeAc3({SineSignal(rate, rate, 440, 0.3), {}, SineSignal(rate, rate, 660, 0.3)},
                  Ac3Settings{2, 1, 10});
    // Walk our own frames by their frmsizecod.
    std::vector<int> sizes;
    // Each step needs the header bytes up to frmsizecod; the size read there moves at to the next
    // frame's sync byte, which the assertion checks.
    for (size_t at = 0; at + 5 <= bytes.size();) {
        ASSERT_EQ(bytes[at], 0x0B);
        const int code = bytes[at + 4] & 0x3f;
        // FrameWords is given fscod 1 to match this stream, and the size doubles because each
        // frame word is two bytes.
        const int size = 2 * ac3::FrameWords(1, code);
        if (sizes.empty()) {
            // The first frame takes frmsizecod 20, at 834 bytes; some later frames must take 836
            // bytes for the average to hold, which the last check requires.
            EXPECT_EQ(code, 20);
            EXPECT_EQ(size, 834);
        }
        sizes.push_back(size);
        at += static_cast<size_t>(size);
    }
    ASSERT_GT(sizes.size(), 20u);
    WriteFile(folder / "out.ac3", bytes);
    int status = 0;
    // ffprobe prints one pkt_size=N entry per frame, and the loop below collects each N in order,
    // so the two lists must agree frame for frame.
    const std::string probe =
        RunCommand("ffprobe -v error -show_frames -show_entries frame=pkt_size -of default=nw=0 '" +
                       (folder / "out.ac3").string() + "'",
                   status);
    std::vector<int> probed;
    const std::string key = "pkt_size=";
    for (size_t at = probe.find(key); at != std::string::npos; at = probe.find(key, at + 1)) {
        probed.push_back(std::atoi(probe.c_str() + at + key.size()));
    }
    EXPECT_EQ(probed, sizes);
    // The average keeps the bit rate: 192000 bits a second.
    double bits = 0;
    for (int s : sizes) bits += 8.0 * s;
    // Each frame holds 1536 samples, so 192000 × 1536 / 44100 ≈ 6687 bits, or about 835.9 bytes, a
    // frame; only a mix of 834 and 836 can average to that within 0.2 %.
    EXPECT_NEAR(bits / (sizes.size() * 1536.0 / rate), 192000.0, 192000.0 * 0.002);
    EXPECT_NE(std::count(sizes.begin(), sizes.end(), 836), 0);
}

TEST(Ac3Stream, CoreWithLfeDecodesStrictly) {
    // The filter has no LFE pin; the core carries an LFE channel when the mode word asks.
    TempFolder folder;
    // Thirty frames of 1536 samples: five music channels plus a 60 Hz sine in index 5 for the LFE.
    const int frames = 30;
    std::vector<Channel> channels(6);
    for (int c = 0; c < 5; ++c)
        channels[c] = MusicSignal(frames * 1536, kRate, 180 + 40 * c, c + 3);
    channels[5] = SineSignal(frames * 1536, kRate, 60, 0.4);
    std::vector<double> interleaved(static_cast<size_t>(frames) * 1536 * 6);
    for (size_t n = 0; n < static_cast<size_t>(frames) * 1536; ++n) {
        // The core reads doubles, so the int16 samples are scaled into [-1, 1).
        for (int c = 0; c < 6; ++c) interleaved[6 * n + c] = channels[c][n] / 32768.0;
    }
    ac3::Ac3EncoderCore core;
    core.Reset();
    std::vector<uint8_t> bytes;
    std::array<uint16_t, ac3::kMaxFrameWords> words{};
    for (int f = 0; f < frames; ++f) {
        ac3::AC3EncodeParams params;
        for (int c = 0; c < 6; ++c) {
            // Each channel's pointer starts at frame f's first interleaved sample plus the channel
            // offset, and stride 6 steps over the other channels.
            params.channel[c] = interleaved.data() + static_cast<size_t>(f) * 1536 * 6 + c;
            params.stride[c] = 6;
        }
        // The mode word, as the core tests read it: acmod 7 in the low bits, bit 3 for the LFE,
        // and 6 from bit 9 upward, which the profile test treats as no compression.
        params.mode = 7 | (1 << 3) | (6 << 9);
        // The high byte 30 is the frmsizecod that the EncodeWithCore callers also pass as twice
        // the bit-rate index. Index 15 is 448 kbit/s, so a 48 kHz frame is 448000 × 1536 / 48000 /
        // 8 = 1792 bytes, the 896 words asserted below.
        params.frame_size = 30 << 8;
        params.bsi[1] = 27;
        const auto result = core.EncodeFrame(params, words.data());
        ASSERT_EQ(result.words, 896);
        for (int w = 0; w < result.words; ++w) {
            // Words go out high byte first, which is how the sync word 0x0B77 appears at the start
            // of each frame.
            bytes.push_back(static_cast<uint8_t>(words[w] >> 8));
            bytes.push_back(static_cast<uint8_t>(words[w]));
        }
    }
    WriteFile(folder / "out.ac3", bytes);
    std::string log;
    EXPECT_TRUE(StrictlyValid(folder / "out.ac3", &log)) << log;
    // In the decoded interleave of six channels the LFE sits at index 3; more than 20 dB against
    // the 60 Hz input shows that the core coded the channel.
    const auto decoded = DecodeAc3(folder / "out.ac3", 6);
    ASSERT_FALSE(decoded.empty());
    // ffmpeg's 5.1 order puts the LFE fourth.
    EXPECT_GT(ChannelSnr(channels[5], decoded, 6, 3, 300), 20.0);
}

}  // namespace
}  // namespace lumora::testing

namespace lumora::testing {

// Time-code records written in front of every frame make the stream the time-coded form the
// session's AC-3 parser reads: 16-byte prefixes, and the first record's time as the origin.
TEST(Ac3Stream, TimeCodesInFrontOfFramesReadBackThroughTheParser) {
    // One second of mono tone; both pins read the same raw int16 bytes, two per sample in host
    // order.
    const Channel tone = SineSignal(48000, 48000, 440, 0.3);
    MemoryStream left(
        std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(tone.data()),
                             reinterpret_cast<const uint8_t*>(tone.data()) + tone.size() * 2));
    MemoryStream right(left.Bytes());
    MemoryStream output;
    CorvoPipes::AC3Encoder encoder;
    encoder.SetAudioCodingMode(2);
    encoder.SetBitRateIndex(15);  // 448 kbit/s
    encoder.SetTimeCodeMode(3);   // 25 frames a second
    encoder.SetTimeCodeStartOffset(3600.0);
    EXPECT_THROW(encoder.SetTimeCodeSampleRate(0.0), BR_X);
    encoder.Input(CorvoPipes::AC3Encoder::kLeft).Attach(&left);
    encoder.Input(CorvoPipes::AC3Encoder::kRight).Attach(&right);
    encoder.Output().Attach(&output);
    // Begin comes after every setting and attachment. Each loop pass writes one time-code record
    // at the current sample position, then one 1536-sample frame, so 20 passes use 30720 of the
    // 48000 samples.
    encoder.Begin();
    for (int frame = 0; frame < 20; ++frame) {
        encoder.WriteTimeCode(encoder.SamplePosition());
        encoder.EncodeStep(1536);
    }
    const std::vector<uint8_t> bytes = output.Bytes();
    // Each frame is a 16-byte record followed by a 1792-byte 448 kbit/s frame: 20 × 1808 = 36160
    // bytes.
    ASSERT_EQ(bytes.size(), 20u * (16 + 1792));

    lumora::testing::memory_file_stream raw(bytes);
    ac3_stream parser(&raw);
    // ParseHeader returns 0 on success; the parser must then report the prefix size and take
    // prefix plus frame, 1808 bytes, as one unit.
    ASSERT_EQ(parser.ParseHeader(), 0);
    EXPECT_EQ(parser.GetFramePrefixSize(), 16);
    EXPECT_EQ(parser.GetBytesPerFrameUnit(), 1808);
    EXPECT_EQ(parser.GetTimeCodeFormat(), 6);
    // The origin must equal the 3600 s start offset to within one 48 kHz sample.
    EXPECT_NEAR(parser.GetOriginTime(), 3600.0, 1.0 / 48000);
}

}  // namespace lumora::testing
