/*
 * Checks how the DVD LPCM interleaver packs native 32-bit samples from per-channel memory streams
 * into one interleaved stream, for 16, 20 and 24-bit widths and for a mode whose two groups run at
 * different rates. The streams are wired in by assigning mRawStreams and mInterleavedStream
 * directly. A second test checks that processing stops when the output has no room for a whole
 * unit, and that the constructor throws BR_X for modes it cannot pack.
 */
#include "encoders/audio/lpcm_interleaver.h"

#include <gtest/gtest.h>

#include <deque>

#include "memory_stream.h"
#include "runtime/errors.h"

namespace lumora {
namespace {

using Bytes = std::vector<uint8_t>;
using testing::MemoryStream;
using testing::SampleBytes;

// Sets only the channel count and the sample width.
PCMCodingMode VideoMode(int channels, int bits) {
    PCMCodingMode mode;
    mode.SetVideoChannelCount(static_cast<uint16_t>(channels));
    mode.SetBitsPerSample(static_cast<uint16_t>(bits));
    return mode;
}

// DVD-Audio linear PCM with one 16-bit channel in each group, group 1 at twice the rate.
PCMCodingMode TwoRateMode() {
    PCMCodingMode mode;
    mode.SetAudioType(kAudioTypeAPCM48);
    mode.SetChannels(1, 1);
    mode.SetChannels(1, 2);
    mode.SetSamplingRate(96000, 1);
    mode.SetSamplingRate(48000, 2);
    return mode;
}

struct InterleaverCase {
    const char* name;
    PCMCodingMode mode;
    std::vector<std::vector<int32_t>> channels;
    Bytes expected;
    unsigned frames;
};

TEST(DVD_LPCM_Interleaver, PacksEachWidthInTheDvdArrangement) {
    // Distinct bytes make the packing traceable: for 20-bit mono, a keeps 0x12 0x34, b keeps 0x9A
    // 0xBC, and the extra byte 0x5D joins a's next nibble 5 with b's next nibble D.
    const int32_t a = 0x12345678, b = static_cast<int32_t>(0x9ABCDEF0), c = 0x0F1E2D3C;
    const int32_t d = 0x4B5A6978, e = static_cast<int32_t>(0x8796A5B4), f = 0x11223344;
    const InterleaverCase cases[] = {
        {"16-bit mono, odd sample left over",
         VideoMode(1, 16),
         {{a, b, c}},
         {0x12, 0x34, 0x9A, 0xBC},
         2},
        {"20-bit mono", VideoMode(1, 20), {{a, b}}, {0x12, 0x34, 0x9A, 0xBC, 0x5D}, 2},
        {"20-bit stereo",
         VideoMode(2, 20),
         {{a, b}, {c, d}},
         {0x12, 0x34, 0x0F, 0x1E, 0x9A, 0xBC, 0x4B, 0x5A, 0x52, 0xD6},
         2},
        {"24-bit stereo",
         VideoMode(2, 24),
         {{a, b}, {c, d}},
         {0x12, 0x34, 0x0F, 0x1E, 0x9A, 0xBC, 0x4B, 0x5A, 0x56, 0x2D, 0xDE, 0x69},
         2},
        {"group 2 at half rate",
         TwoRateMode(),
         {{a, b, c, d}, {e, f}},
         {0x87, 0x96, 0x11, 0x22, 0x12, 0x34, 0x9A, 0xBC, 0x0F, 0x1E, 0x4B, 0x5A},
         4},
    };
    for (const InterleaverCase& t : cases) {
        DVD_LPCM_Interleaver interleaver(t.mode);
        // A deque's emplace_back builds each stream in place and leaves the earlier elements where
        // they are.
        std::deque<MemoryStream> inputs;
        for (const auto& samples : t.channels) inputs.emplace_back(SampleBytes(samples));
        for (size_t ch = 0; ch < inputs.size(); ++ch) interleaver.mRawStreams[ch] = &inputs[ch];
        MemoryStream output;
        interleaver.mInterleavedStream = &output;
        // The limit of 1000 is far above what the input allows, so the returned count shows where
        // the input ran out; three mono 16-bit samples give 2 because samples go in pairs.
        EXPECT_EQ(interleaver.Run(1000), t.frames) << t.name;
        EXPECT_EQ(output.Bytes(), t.expected) << t.name;
        // In every case the whole expected output is exactly one unit.
        EXPECT_EQ(interleaver.UnitBytes(), static_cast<int>(t.expected.size())) << t.name;
    }
}

TEST(DVD_LPCM_Interleaver, StopsWhereTheOutputIsFullAndRefusesBadModes) {
    DVD_LPCM_Interleaver interleaver(VideoMode(1, 16));
    MemoryStream input(SampleBytes(std::vector<int32_t>(64, 0x01000000)));
    MemoryStream output({}, 10);
    interleaver.mRawStreams[0] = &input;
    interleaver.mInterleavedStream = &output;
    EXPECT_EQ(interleaver.Process(), 4u);  // two 4-byte units fit in 10 bytes
    // Only 2 bytes of room remain, less than one 4-byte unit, so nothing more is written.
    EXPECT_EQ(interleaver.Process(), 0u);
    // Exactly the four samples that were written were taken from the input, so no sample is read
    // for a unit that did not fit.
    EXPECT_EQ(input.GetReadableBytes(), (64 - 4) * 4);

    // Three channels at 18 bits, and zero channels, are both rejected at construction.
    EXPECT_THROW(DVD_LPCM_Interleaver(VideoMode(3, 18)), BR_X);
    EXPECT_THROW(DVD_LPCM_Interleaver(VideoMode(0, 16)), BR_X);
}

}  // namespace
}  // namespace lumora
