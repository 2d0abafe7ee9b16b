#include <gtest/gtest.h>

#include <cmath>

#include "../../streams/memory_file_stream.h"
#include "audio_test_frames.h"
#include "runtime/debug_output.h"
#include "sessions/audio_parsers/ac3_stream.h"
#include "sessions/audio_parsers/dts_stream.h"
#include "sessions/audio_parsers/mpeg_audio_stream.h"
#include "sessions/audio_parsers/pcm_stream.h"

namespace lumora {
namespace {

using testing::Ac3Frame;
using testing::memory_file_stream;
using testing::Repeat;

constexpr int k448 = 30;  // AC-3 frame-size code of 448 kbit/s at 48 kHz

TEST(PcmStream, FrameLayoutFollowsRateWidthAndChannels) {
    struct Case {
        double rate;
        int bits, channels, samples, unit, type;
    };
    const Case cases[] = {
        {96000, 24, 2, 160, 960, 12}, {96000, 16, 2, 160, 640, 10}, {96000, 20, 6, 160, 2400, 11},
        {48000, 16, 2, 80, 320, 2},   {48000, 20, 2, 80, 400, 3},   {48000, 24, 1, 80, 240, 4},
    };
    memory_file_stream raw;
    for (const Case& c : cases) {
        pcm_stream pcm(&raw, 44);
        ASSERT_EQ(pcm.SetSamplingRate(c.rate), 0);
        ASSERT_EQ(pcm.SetBitsPerSample(c.bits), 0);
        ASSERT_EQ(pcm.SetChannels(c.channels), 0);
        EXPECT_EQ(pcm.GetSamplesPerFrame(), c.samples);
        EXPECT_EQ(pcm.GetBytesPerFrameUnit(), c.unit);
        EXPECT_EQ(pcm.GetFrameSize(), c.unit);
        EXPECT_EQ(pcm.GetAudioType(), c.type);
        EXPECT_DOUBLE_EQ(pcm.GetFrameDuration(), 1.0 / 600);
        EXPECT_EQ(pcm.GetBitRate(), static_cast<int32_t>(c.rate) * c.bits * c.channels);
        int64_t position = 0;
        ASSERT_EQ(pcm.FrameToClock(&position, 3), 0);
        EXPECT_EQ(position, 44 + 3 * c.unit);
    }
    pcm_stream pcm(&raw, 0);
    EXPECT_EQ(pcm.SetSamplingRate(44100), kAudioBadValueError);
    EXPECT_EQ(pcm.SetBitsPerSample(8), kAudioBadValueError);
    EXPECT_EQ(pcm.SetChannels(0), kAudioBadValueError);
    EXPECT_EQ(pcm.SetChannels(9), kAudioBadValueError);
}

TEST(PcmStream, SameFormatNeedsSameRateWidthAndChannels) {
    memory_file_stream raw;
    pcm_stream a(&raw, 0), b(&raw, 0);
    EXPECT_TRUE(a.IsSameFormat(&b));
    b.SetChannels(1);
    EXPECT_FALSE(a.IsSameFormat(&b));
    mpeg_audio_stream mpeg(&raw);
    EXPECT_FALSE(a.IsSameFormat(&mpeg));
}

TEST(FrameTimeStream, RoundsByModeAndNeverGoesBelowFrameZero) {
    memory_file_stream raw;
    pcm_stream pcm(&raw, 100);  // 48 kHz 16-bit stereo: 320-byte frames of 1/600 s
    pcm.SetOriginTime(1.0);
    struct Case {
        double time;
        int mode;
        int32_t frame;
    };
    const Case cases[] = {{1.0 + 2.4 / 600, kRoundNearest, 2},
                          {1.0 + 2.6 / 600, kRoundNearest, 3},
                          {1.0 + 2.1 / 600, kRoundUp, 3},
                          {1.0 + 2.9 / 600, kRoundDown, 2},
                          {0.5, kRoundNearest, 0},
                          {-1e300, kRoundUp, 0}};
    for (const Case& c : cases) {
        int32_t frame = -1;
        double time = c.time;
        ASSERT_EQ(pcm.TimeToFrame(&frame, &time, c.mode), 0);
        EXPECT_EQ(frame, c.frame) << c.time;
        EXPECT_DOUBLE_EQ(time, 1.0 + c.frame / 600.0);
    }
    int32_t frame = 0;
    int64_t position = 100 + 320 * 7 + 200;
    ASSERT_EQ(pcm.ClockToFrame(&frame, &position, kRoundNearest), 0);
    EXPECT_EQ(frame, 8);
    EXPECT_EQ(position, 100 + 320 * 8);
    position = 100 + 320 * 7 + 200;
    pcm.ClockToFrame(&frame, &position, kRoundDown);
    EXPECT_EQ(frame, 7);
    double time = 0;
    ASSERT_EQ(pcm.SeekReadToTime(1.0 + 5.0 / 600, kRoundNearest), 0);
    EXPECT_EQ(raw.GetReadPosition(), 100 + 5 * 320);
    ASSERT_EQ(pcm.GetReadTime(&time), 0);
    EXPECT_DOUBLE_EQ(time, 1.0 + 5.0 / 600);
}

TEST(AudioParamKeepers, UnsetAndOutOfRangeValues) {
    ARRAY_AC3_PARAM_KEEPER ac3;
    ARRAY_DTS_PARAM_KEEPER dts;
    int32_t value = 0;
    EXPECT_EQ(ac3.GetValue(21, &value), kAudioValueUnsetError);
    EXPECT_EQ(ac3.GetValue(22, &value), kAudioBadValueError);
    EXPECT_EQ(ac3.SetValue(22, 1), kAudioBadValueError);
    EXPECT_EQ(dts.SetValue(24, 7), 0);
    EXPECT_EQ(dts.GetValue(24, &value), 0);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(dts.GetValue(25, &value), kAudioBadValueError);
}

TEST(Ac3Stream, FramesOf448kbitAt48kHz) {
    memory_file_stream raw(Repeat(Ac3Frame(k448), 20));
    ac3_stream ac3(&raw);
    ASSERT_EQ(ac3.ParseHeader(), 0);
    EXPECT_EQ(ac3.GetFrameSize(), 1792);
    EXPECT_EQ(ac3.GetBytesPerFrameUnit(), 1792);
    EXPECT_EQ(ac3.GetFramePrefixSize(), 0);
    EXPECT_DOUBLE_EQ(ac3.GetFrameDuration(), 0.032);
    EXPECT_EQ(ac3.GetAudioType(), kAudioTypeAc3);
    EXPECT_EQ(ac3.GetBitRate(), 448000);
    EXPECT_EQ(ac3.GetChannels(), 2);
    EXPECT_EQ(ac3.GetTimeCodeFormat(), 0);
    int32_t value = 0;
    ASSERT_EQ(ac3.GetParams().GetValue(kAc3Bsid, &value), 0);
    EXPECT_EQ(value, 8);
    ASSERT_EQ(ac3.GetParams().GetValue(kAc3LanguageCode, &value), 0);
    EXPECT_EQ(value, 9);
    ASSERT_EQ(ac3.GetParams().GetValue(kAc3DolbySurroundMode, &value), 0);
    EXPECT_EQ(value, 2);
    EXPECT_EQ(ac3.GetParams().GetValue(kAc3TimeCode1, &value), kAudioValueUnsetError);
    EXPECT_TRUE(ac3.IsFrameStart(1792 * 3));
    EXPECT_FALSE(ac3.IsFrameStart(1792 * 3 + 2));
    EXPECT_EQ(ac3.IsFrameAhead(10), 0);
    int64_t position = 0;
    ASSERT_EQ(ac3.TimeToClock(&position, 0.05, kRoundNearest), 0);
    EXPECT_EQ(position, 2 * 1792);
}

TEST(Ac3Stream, ChannelsFollowCodingModeAndLfe) {
    const struct {
        int acmod;
        bool lfe;
        int channels;
    } cases[] = {{0, false, 2}, {1, false, 1}, {2, true, 3},  {3, false, 3},
                 {4, false, 3}, {5, false, 4}, {6, false, 4}, {7, true, 6}};
    for (const auto& c : cases) {
        memory_file_stream raw(Repeat(Ac3Frame(k448, 0, c.acmod, c.lfe), 20));
        ac3_stream ac3(&raw);
        ASSERT_EQ(ac3.ParseHeader(), 0) << c.acmod;
        EXPECT_EQ(ac3.GetChannels(), c.channels) << c.acmod;
    }
}

TEST(Ac3Stream, ByteSwappedFileReadsLikeTheNormalOne) {
    memory_file_stream raw(testing::SwapWords(Repeat(Ac3Frame(k448), 20)));
    ac3_stream ac3(&raw);
    ASSERT_EQ(ac3.ParseHeader(), 0);
    EXPECT_EQ(ac3.GetByteOrder(), 0);
    EXPECT_EQ(ac3.GetBytesPerFrameUnit(), 1792);
    EXPECT_EQ(ac3.GetChannels(), 2);
    int32_t value = 0;
    ASSERT_EQ(ac3.GetParams().GetValue(kAc3LanguageCode, &value), 0);
    EXPECT_EQ(value, 9);
    EXPECT_TRUE(ac3.IsFrameStart(1792));
}

TEST(Ac3Stream, ShortByteSwappedFileIsFoundToo) {
    memory_file_stream raw(testing::SwapWords(Repeat(Ac3Frame(k448), 3)));
    ac3_stream ac3(&raw);
    ASSERT_EQ(ac3.ParseHeader(), 0);
    EXPECT_EQ(ac3.GetByteOrder(), 0);
}

TEST(Ac3Stream, TimeCodeRecordInFrontOfEveryFrame) {
    std::vector<uint8_t> bytes(100, 0x00);  // leading junk
    const auto coded = testing::TimeCoded(Ac3Frame(k448), 20, 3600.5, 3, false);
    bytes.insert(bytes.end(), coded.begin(), coded.end());
    memory_file_stream raw(bytes);
    ac3_stream ac3(&raw);
    ASSERT_EQ(ac3.ParseHeader(), 0);
    EXPECT_EQ(ac3.GetBytesPerFrameUnit(), 1808);
    EXPECT_EQ(ac3.GetFramePrefixSize(), 16);
    EXPECT_EQ(ac3.GetStartPosition(), 100);
    EXPECT_EQ(ac3.GetTimeCodeFormat(), 6);
    ASSERT_TRUE(ac3.GetFirstTimeCode().has_value());
    // The record names the first 25 fps frame boundary at or after the frame start.
    EXPECT_NEAR(ac3.GetOriginTime(), 3600.5, 1.0 / 48000);
    EXPECT_TRUE(ac3.IsFrameStart(100 + 1808 * 2));
}

TEST(Ac3Stream, UnreadableTimeCodeKeepsFramingAndStartsAtZero) {
    auto bytes = testing::TimeCoded(Ac3Frame(k448), 20, 1.0, 3, false);
    bytes[5] = 0x60;  // minutes word of the first record: 60
    memory_file_stream raw(bytes);
    DebugOutputCapture capture;
    ac3_stream ac3(&raw);
    ASSERT_EQ(ac3.ParseHeader(), 0);
    EXPECT_NE(capture.Text().find("Error parsing time stamp.\n"), std::string::npos);
    EXPECT_EQ(ac3.GetOriginTime(), 0.0);
    EXPECT_FALSE(ac3.GetFirstTimeCode().has_value());
    EXPECT_EQ(ac3.GetBytesPerFrameUnit(), 1808);
    EXPECT_EQ(ac3.GetStartPosition(), 0);
}

TEST(Ac3Stream, RefusalsOfRateSizeAndShortFiles) {
    {
        memory_file_stream raw(Repeat(Ac3Frame(k448, 1), 20));  // 44.1 kHz
        ac3_stream ac3(&raw);
        EXPECT_EQ(ac3.ParseHeader(), kAudioAc3RateError);
        EXPECT_EQ(ac3.GetByteOrder(), 1);
    }
    {
        memory_file_stream raw(Ac3Frame(k448));
        ac3_stream ac3(&raw);
        EXPECT_EQ(ac3.ParseHeader(), kAudioTooShortError);
    }
    {
        memory_file_stream raw(std::vector<uint8_t>(30000, 0x12));
        ac3_stream ac3(&raw);
        EXPECT_EQ(ac3.ParseHeader(), kAudioNoSyncError);
    }
    memory_file_stream raw;
    ac3_stream ac3(&raw);
    EXPECT_EQ(ac3.SetBitRate(450000), kAudioBadValueError);
    EXPECT_EQ(ac3.SetSamplingRate(96000), kAudioBadValueError);
    EXPECT_EQ(ac3.SetTimeCodeFormat(7), kAudioBadValueError);
    raw.read_error = -39;
    EXPECT_EQ(ac3.ParseHeader(), -39);
}

TEST(MpegAudioStream, Layer2At48kHzAnd384kbit) {
    memory_file_stream raw(Repeat(testing::MpegFrame(14, 1, 1152), 30));
    mpeg_audio_stream mpeg(&raw);
    ASSERT_EQ(mpeg.ParseHeader(), 0);
    EXPECT_EQ(mpeg.GetFrameSize(), 1152);
    EXPECT_EQ(mpeg.GetBytesPerFrameUnit(), 1152);
    EXPECT_DOUBLE_EQ(mpeg.GetFrameDuration(), 0.024);
    EXPECT_EQ(mpeg.GetAudioType(), kAudioTypeMpeg);
    EXPECT_EQ(mpeg.GetBitRateIndex(), 14);
    EXPECT_TRUE(mpeg.IsFrameStart(1152 * 4));
}

TEST(MpegAudioStream, At44kHzIsParsedFreeFormatAndBadIndicesAreRefused) {
    {
        memory_file_stream raw(Repeat(testing::MpegFrame(10, 0, 627), 40));
        mpeg_audio_stream mpeg(&raw);
        ASSERT_EQ(mpeg.ParseHeader(), 0);
        EXPECT_EQ(mpeg.GetSamplingRate(), 44100.0);
        EXPECT_EQ(mpeg.GetFrameSize(), 627);
    }
    for (int bit_rate_index : {0, 15}) {
        memory_file_stream raw(Repeat(testing::MpegFrame(bit_rate_index, 1, 1152), 30));
        mpeg_audio_stream mpeg(&raw);
        EXPECT_EQ(mpeg.ParseHeader(), kAudioBadValueError) << bit_rate_index;
    }
    memory_file_stream raw(Repeat(testing::MpegFrame(14, 3, 1152), 30));
    mpeg_audio_stream mpeg(&raw);
    EXPECT_EQ(mpeg.ParseHeader(), kAudioBadValueError);
}

TEST(DtsStream, CoreFramesOf1006Bytes) {
    std::vector<uint8_t> bytes(7, 0x00);  // bytes in front of the first frame
    const auto frames = Repeat(testing::DtsFrame(1006), 30);
    bytes.insert(bytes.end(), frames.begin(), frames.end());
    memory_file_stream raw(bytes);
    dts_stream dts(&raw);
    ASSERT_EQ(dts.ParseHeader(), 0);
    EXPECT_EQ(dts.GetBytesPerFrameUnit(), 1006);
    EXPECT_EQ(dts.GetStartPosition(), 7);
    EXPECT_DOUBLE_EQ(dts.GetFrameDuration(), 512.0 / 48000);
    EXPECT_EQ(dts.GetAudioType(), kAudioTypeDts);
    int32_t value = 0;
    ASSERT_EQ(dts.GetParams().GetValue(kDtsFrameByteSize, &value), 0);
    EXPECT_EQ(value, 1005);
    EXPECT_EQ(dts.GetParams().GetValue(kDtsHeaderCrc, &value), kAudioValueUnsetError);
    ASSERT_EQ(dts.GetParams().GetValue(kDtsEncoderRevision, &value), 0);
    EXPECT_EQ(value, 7);
    ASSERT_EQ(dts.GetParams().GetValue(kDtsDialNorm, &value), 0);
    EXPECT_EQ(value, 5);
    EXPECT_TRUE(dts.IsFrameStart(7 + 1006));
    EXPECT_EQ(dts.IsFrameAhead(0), 0);
    EXPECT_EQ(dts.IsFrameAhead(8 + 1006 * 29), kAudioNoSyncError);
}

}  // namespace
}  // namespace lumora
