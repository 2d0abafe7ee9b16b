/*
 * Tests PCMCodingMode for DVD-Video and DVD-Audio PCM. VideoMode and AudioMode build modes through
 * the setters, and a table of cases checks bit rates, frame sizes and validation codes, which must
 * match ThrowIfInvalid's messages. Other tests check that refused setters leave the mode equal to
 * its earlier copy, and that sampling rates move the audio type between the 44.1 and 48 kHz
 * families. They also cover nearest-rate rounding, channel assignments and speaker positions,
 * quantization codes, equality and text. Frame sizes are also checked against packets from
 * ffmpeg's DVD LPCM encoder.
 */
#include "records/pcm_coding_mode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "records/audio_attributes.h"

namespace lumora {
namespace {

// Uses the setters without a group number, as a DVD-Video mode has a single group.
PCMCodingMode VideoMode(int channels, int bits, std::uint32_t rate) {
    PCMCodingMode mode;
    mode.SetVideoChannelCount(static_cast<std::uint16_t>(channels));
    mode.SetBitsPerSample(static_cast<std::uint16_t>(bits));
    mode.SetSamplingRate(rate);
    return mode;
}

// Both groups get the same bit depth but can get different rates, and the channel assignment
// decides how the channels split between the groups.
PCMCodingMode AudioMode(unsigned assignment, int bits, std::uint32_t rate1, std::uint32_t rate2) {
    PCMCodingMode mode;
    mode.SetAudioType(kAudioTypeAPCM48);
    mode.SetSamplingRate(rate1, 1);
    mode.SetSamplingRate(rate2, 2);
    mode.SetBitsPerSample(static_cast<std::uint16_t>(bits), 1);
    mode.SetBitsPerSample(static_cast<std::uint16_t>(bits), 2);
    mode.SetChannelAssignment(assignment);
    return mode;
}

// make is a function, so each case builds its mode fresh inside the loop; a bitRate of 0 skips the
// rate check, as a frameBytes of 0 does.
struct ModeCase {
    const char* name;
    std::function<PCMCodingMode()> make;
    std::uint32_t bitRate;
    std::uint32_t frameBytes;  // 0: not checked
    int code;
};

// Bit rates are channels × bits × rate summed over the groups. Video stereo gives 2 × 16 × 48000 =
// 1536000 with frames of 2 × 2 × 80 = 320 bytes. "audio 2+4 96/48" gives 2 × 24 × 96000 + 4 × 24 ×
// 48000 = 9216000.
TEST(PCMCodingMode, LimitsRatesAndFrameSizes) {
    const ModeCase cases[] = {
        {"default", [] { return PCMCodingMode(); }, 0, 0, kPCMModeChannels},
        {"video stereo", [] { return VideoMode(2, 16, 48000); }, 1536000, 320, kPCMModeValid},
        {"video 8ch 24/96", [] { return VideoMode(8, 24, 96000); }, 18432000, 3840,
         kPCMModeBitRate},
        {"video 44.1k", [] { return VideoMode(2, 16, 44100); }, 1411200, 320, kPCMModeSamplingRate},
        {"video 9ch", [] { return VideoMode(9, 16, 48000); }, 6912000, 1440, kPCMModeChannels},
        {"audio 2+0 24/96", [] { return AudioMode(1, 24, 96000, 96000); }, 4608000, 480,
         kPCMModeValid},
        {"audio 2+0 24/192", [] { return AudioMode(1, 24, 192000, 192000); }, 9216000, 960,
         kPCMModeValid},
        {"audio 2+4 96/48", [] { return AudioMode(12, 24, 96000, 48000); }, 9216000, 0,
         kPCMModeValid},
        {"audio 2+4 96/44.1", [] { return AudioMode(12, 24, 96000, 44100); }, 0, 0,
         kPCMModeSamplingRate},
        {"audio 2+2 at 192", [] { return AudioMode(3, 16, 192000, 192000); }, 0, 0,
         kPCMModeChannels},
        {"audio 44.1 family", [] { return AudioMode(9, 16, 88200, 44100); }, 0, 0, kPCMModeValid},
        {"audio over 9.6 Mbit", [] { return AudioMode(20, 24, 96000, 96000); }, 13824000, 0,
         kPCMModeBitRate},
        {"assignment 21",
         [] {
             // The assignment is stored through the video setter and then judged under a DVD-Audio
             // type, which refuses 21 with kPCMModeAssignment.
             PCMCodingMode mode;
             mode.SetVideoChannelAssignment(21);
             mode.SetAudioType(kAudioTypeAPCM48);
             return mode;
         },
         0, 0, kPCMModeAssignment},
        {"20 bits group 2 bad",
         [] {
             // Group 1 stays at a valid 20 bits and only group 2 gets 18, so the error comes from
             // group 2 alone.
             PCMCodingMode mode = AudioMode(3, 20, 48000, 48000);
             mode.SetBitsPerSample(18, 2);
             return mode;
         },
         0, 0, kPCMModeBits},
        {"type 3",
         [] {
             // A type of 3 is refused with kPCMModeAudioType, even on an otherwise valid stereo
             // mode.
             PCMCodingMode mode = VideoMode(2, 16, 48000);
             mode.SetAudioType(3);
             return mode;
         },
         0, 0, kPCMModeAudioType},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PCMCodingMode mode = c.make();
        if (c.bitRate != 0) {
            EXPECT_EQ(mode.BitRate(), c.bitRate);
        }
        if (c.frameBytes != 0) {
            EXPECT_EQ(mode.FrameBytes(), c.frameBytes);
        }
        EXPECT_EQ(mode.Validate(), c.code);
        if (c.code == kPCMModeValid) {
            EXPECT_NO_THROW(mode.ThrowIfInvalid());
        } else {
            try {
                mode.ThrowIfInvalid();
                ADD_FAILURE() << "no error";
            } catch (const std::runtime_error& error) {
                // The message thrown is the one PCMModeErrorMessage gives for the code that
                // Validate returned.
                EXPECT_STREQ(error.what(), PCMModeErrorMessage(c.code));
            }
        }
    }
    EXPECT_STREQ(PCMModeErrorMessage(kPCMModeSamplingRate), "Illegal PCM sampling rate.");
    EXPECT_EQ(VideoMode(2, 16, 48000).FramePeriod(), 2205000u);
    EXPECT_EQ(AudioMode(1, 16, 44100, 44100).FramePeriod(), 1200000u);
}

// Each refused call must throw before it changes anything, so after all five the mode still equals
// its earlier copy.
TEST(PCMCodingMode, RefusalsChangeNothing) {
    PCMCodingMode mode = AudioMode(1, 16, 48000, 48000);
    const PCMCodingMode before = mode;
    EXPECT_THROW(
        {
            try {
                // Group 3 is refused even with a valid rate, and the type staying APCM48 shows
                // that 88200 did not switch the family.
                mode.SetSamplingRate(88200, 3);
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), "PCMCodingMode : illegal group number.");
                throw;
            }
        },
        std::runtime_error);
    EXPECT_EQ(mode.AudioType(), kAudioTypeAPCM48);
    EXPECT_THROW(
        {
            try {
                mode.SetSamplingRate(32000);
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), "PCMCodingMode : illegal sampling rate.");
                throw;
            }
        },
        std::runtime_error);
    EXPECT_THROW(mode.SetChannelAssignment(21), std::runtime_error);
    EXPECT_THROW(mode.SetVideoChannelAssignment(24), std::runtime_error);
    // Groups are numbered from 1, so group 0 is refused.
    EXPECT_THROW(mode.Channels(0), std::runtime_error);
    EXPECT_EQ(mode, before);
    EXPECT_EQ(mode.SamplingRate(1), 48000u);
    EXPECT_EQ(mode.ChannelAssignment(), 1);
}

TEST(PCMCodingMode, RateFamiliesAssignmentsAndSpeakers) {
    PCMCodingMode mode = AudioMode(1, 16, 48000, 48000);
    // On a DVD-Audio mode a 44.1 kHz family rate changes the type to APCM441, and 192000 moves
    // MLP441 to MLP48, but a DVD-Video mode keeps the type PCM.
    mode.SetSamplingRate(88200);
    EXPECT_EQ(mode.AudioType(), kAudioTypeAPCM441);
    mode.SetAudioType(kAudioTypeMLP441);
    mode.SetSamplingRate(192000);
    EXPECT_EQ(mode.AudioType(), kAudioTypeMLP48);
    PCMCodingMode video = VideoMode(2, 16, 48000);
    video.SetSamplingRate(88200);
    EXPECT_EQ(video.AudioType(), kAudioTypePCM);

    const struct {
        double value;
        std::uint32_t rate;
    } nearest[] = {{0, 44100},       {46049, 44100},   {46051, 48000}, {100000, 96000},
                   {144000, 176400}, {184201, 192000}, {1e9, 192000}};
    // Values round to the closest allowed rate: 46049 and 46051 sit on either side of 46050,
    // halfway between 44100 and 48000, and 184201 is just past 184200, halfway between 176400 and
    // 192000.
    for (const auto& n : nearest) {
        mode.SetNearestSamplingRate(n.value);
        EXPECT_EQ(mode.SamplingRate(), n.rate) << n.value;
    }

    const struct {
        int count;
        int assignment;
    } counts[] = {{6, 21}, {2, 1}, {9, 0}, {8, 23}};
    // Setting a DVD-Video channel count also sets the assignment, as the table lists: 6 gives 21,
    // 2 gives 1, 9 gives 0 and 8 gives 23.
    for (const auto& c : counts) {
        video.SetVideoChannelCount(static_cast<std::uint16_t>(c.count));
        EXPECT_EQ(video.ChannelAssignment(), c.assignment) << c.count;
    }
    // In the 8-channel layout, position 7 is speaker 5, and positions past the end or below zero
    // answer 9.
    EXPECT_EQ(video.SpeakerAt(7), 5);
    EXPECT_EQ(video.SpeakerAt(8), 9);
    EXPECT_EQ(video.SpeakerAt(-1), 9);
    // A DVD-Video layout index beyond the DVD-Audio table answers "no speaker".
    video.SetAudioType(kAudioTypeAPCM48);
    EXPECT_EQ(video.SpeakerAt(0), 9);
    // Assignment 19 has five channels, so position 4 is the last speaker, 6, and position 5
    // answers 9.
    mode.SetChannelAssignment(19);
    EXPECT_EQ(mode.TotalChannels(), 5u);
    EXPECT_EQ(mode.SpeakerAt(4), 6);
    EXPECT_EQ(mode.SpeakerAt(5), 9);
}

TEST(PCMCodingMode, QuantizationCodes) {
    const struct {
        std::uint16_t bits;
        int code;  // -1: refused
    } cases[] = {{16, 0}, {20, 1}, {24, 2}, {8, -1}, {18, -1}, {32, -1}};
    for (const auto& c : cases) {
        if (c.code < 0) {
            // Only 16, 20 and 24 bits have codes (0, 1 and 2); every other depth in the table
            // throws.
            EXPECT_THROW(PCMQuantizationCode(c.bits), std::runtime_error) << c.bits;
        } else {
            EXPECT_EQ(PCMQuantizationCode(c.bits), static_cast<std::uint32_t>(c.code)) << c.bits;
        }
    }
    // The attribute record reports a code its 2-bit field cannot hold instead of storing the
    // reserved code 3 in its place.
    VTS_AST_ATR attributes;
    attributes.Attach();
    // The refused value leaves the 2-bit field at its attached value of 0.
    EXPECT_THROW(attributes.quantization.SetChecked(15, "Audio quantization"), std::runtime_error);
    EXPECT_EQ(attributes.quantization.Get(), 0u);
    attributes.quantization.SetChecked(PCMQuantizationCode(24), "Audio quantization");
    EXPECT_EQ(attributes.quantization.Get(), 2u);
}

TEST(PCMCodingMode, EqualityAndText) {
    const PCMCodingMode c = AudioMode(12, 24, 96000, 48000);
    PCMCodingMode d = c;
    EXPECT_EQ(c, d);
    d.SetBitsPerSample(16, 2);
    EXPECT_FALSE(c == d);
    std::ostringstream one, two;
    PCMCodingModeToStream(one, VideoMode(2, 16, 48000));
    PCMCodingModeToStream(two, c);
    EXPECT_EQ(one.str(), "2/16/48000");
    // The text is channels/bits/rate for group 1, with "+" and the same form for group 2 when it
    // has channels.
    EXPECT_EQ(two.str(), "2/24/96000+4/24/48000");
}

// ffmpeg's DVD LPCM encoder as an independent judge of the bytes one sample takes: its
// packets hold a 3-byte header and then whole samples of all channels.
TEST(PCMCodingMode, FrameBytesAgreeWithFfmpeg) {
    const struct {
        int channels;
        int bits;
        std::uint32_t rate;
    } formats[] = {{2, 16, 48000}, {1, 24, 48000}, {6, 16, 48000}, {2, 24, 96000}, {1, 16, 96000}};
    for (const auto& f : formats) {
        SCOPED_TRACE(std::to_string(f.channels) + "/" + std::to_string(f.bits) + "/" +
                     std::to_string(f.rate));
        const std::string command = "ffmpeg -nostdin -v error -f lavfi -i sine=f=440:d=0.05 -ar " +
                                    std::to_string(f.rate) + " -ac " + std::to_string(f.channels) +
                                    " -sample_fmt " + (f.bits == 16 ? "s16" : "s32") +
                                    " -c:a pcm_dvd -f framecrc - 2>/dev/null";
        // The pipe is closed with pclose on every exit, including the early returns of a failed
        // ASSERT.
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
        ASSERT_NE(pipe, nullptr);
        char line[256];
        long duration = 0, size = 0;
        // framecrc writes comment lines starting with '#', then one line per packet: stream, dts,
        // pts, duration and size; only the first packet line is used.
        while (fgets(line, sizeof line, pipe.get()) != nullptr) {
            if (line[0] == '#') continue;
            long stream, dts, pts;
            if (sscanf(line, "%ld, %ld, %ld, %ld, %ld", &stream, &dts, &pts, &duration, &size) == 5)
                break;
        }
        ASSERT_GT(duration, 0) << "ffmpeg produced no packet";
        // Taking the 3-byte header off, the packet must hold whole samples: for 2/16/48000 that is
        // 4 bytes per sample × 80 samples = 320 frame bytes.
        ASSERT_EQ((size - 3) % duration, 0);
        const long bytesPerSample = (size - 3) / duration;
        const long samplesPerFrame = f.rate == 48000 ? 80 : 160;
        const PCMCodingMode mode = VideoMode(f.channels, f.bits, f.rate);
        EXPECT_EQ(mode.FrameBytes(), static_cast<std::uint32_t>(bytesPerSample * samplesPerFrame));
    }
}

}  // namespace
}  // namespace lumora
