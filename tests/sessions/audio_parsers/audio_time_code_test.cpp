#include "sessions/audio_parsers/audio_time_code.h"

#include <gtest/gtest.h>

namespace lumora {
namespace {

TEST(AudioTimeCode, DropFrameCountingAt2997) {
    TimeCodeRecord record;
    FramesToTimeCode(&record, 1800, true, 4);
    EXPECT_EQ(record.words[0], 0x0110);
    EXPECT_EQ(record.words[1], 0x00);
    EXPECT_EQ(record.words[2], 0x01);
    EXPECT_EQ(record.words[3], 0x00);
    EXPECT_EQ(record.words[4], 0x02);
    EXPECT_EQ(record.words[6], 4 * 4 + 1);
    EXPECT_EQ(record.words[7], 0x0501);
    EXPECT_EQ(TimeCodeRecordToFrames(record), 1800);
}

// Rates up to 30 frames a second: the 6-bit frames field cannot hold BCD numbers from 40 on.
TEST(AudioTimeCode, EveryFrameCountRoundTripsAtEachRate) {
    for (int32_t rate_index = 1; rate_index <= 5; ++rate_index)
        for (bool drop : {false, true})
            for (int32_t frames = 0; frames < 200000; frames += 997) {
                TimeCodeRecord record;
                FramesToTimeCode(&record, frames, drop, rate_index);
                EXPECT_EQ(TimeCodeRecordToFrames(record), frames)
                    << "rate " << rate_index << " drop " << drop;
            }
}

TEST(AudioTimeCode, OutOfRangeFieldsGiveMinusOne) {
    TimeCodeRecord record;
    FramesToTimeCode(&record, 10, false, 3);
    TimeCodeRecord minutes = record;
    minutes.words[2] = 0x60;
    EXPECT_EQ(TimeCodeRecordToFrames(minutes), -1);
    TimeCodeRecord frames = record;
    frames.words[4] = 0x25;
    EXPECT_EQ(TimeCodeRecordToFrames(frames), -1);
    TimeCodeRecord rate = record;
    rate.words[6] = 9 * 4;
    bool drop = true;
    int32_t index = 7;
    EXPECT_EQ(TimeCodeRecordToSeconds(rate, &drop, &index, 48000), -1.0);
    EXPECT_EQ(index, 0);
}

TEST(AudioTimeCode, SecondsKeepTheSampleOffsetToTheNextFrameBoundary) {
    TimeCodeRecord record;
    SecondsToTimeCode(&record, 10.01, false, 3, 48000);
    EXPECT_EQ(TimeCodeRecordToFrames(record), 251);
    EXPECT_NEAR(record.words[5], 1440, 1);  // 10.04 s - 10.01 s at 48 kHz, truncated
    bool drop = true;
    int32_t index = 0;
    EXPECT_NEAR(TimeCodeRecordToSeconds(record, &drop, &index, 48000), 10.01, 1.0 / 48000);
    EXPECT_FALSE(drop);
    EXPECT_EQ(index, 3);
}

TEST(AudioTimeCode, BinaryFieldsAtRateIndexFive) {
    TimeCodeRecord record;
    record.words[1] = 1;
    record.words[2] = 2;
    record.words[3] = 59;  // plain binary, not BCD, at 30 fps
    record.words[4] = 29;
    record.words[6] = 5 * 4;
    EXPECT_EQ(TimeCodeRecordToFrames(record), 29 + (59 + 120 + 3600) * 30);
    EXPECT_EQ(IntToBCD(1234), 0x1234u);
    EXPECT_EQ(IntToBCD(-56), 0x56u);
    EXPECT_EQ(BCDToInt(0x987), 987);
}

}  // namespace
}  // namespace lumora
