#include "mux/buffer_verifier.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>

#include "mux_stream_fixture.h"
#include "planning/video_au_list.h"

namespace lumora {
namespace {

using testing::AC3Stream;
using testing::kAC3FrameBytes;
using testing::kAC3FrameTicks;

constexpr double kRate = 10080000.0;
constexpr uint32_t kAudioCapacity = 4096 - 18 - 9;
constexpr int64_t kSecond = 27000000;

std::string UnderrunText(const std::string& rest) {
    std::ostringstream text;
    WriteStreamKey(text, AC3Stream::Key());
    return text.str() + " buffer verifier self-consistancy failure: " + rest;
}

std::string ErrorOf(BufferVerifier& verifier, int32_t a, int32_t b, int64_t s) {
    try {
        verifier.AddPack(a, b, s, kRate);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "";
}

// One frame whose single pack carries all of it: the buffer bytes are the frame and the
// private header.
TEST(BufferVerifierTest, SinglePackAgainstItsAccessUnit) {
    AC3Stream stream(1, kSecond);
    const testing::PackBufferBytes pack = testing::BufferBytesOf(stream.List().Begin());
    ASSERT_GT(pack.bytes, static_cast<int32_t>(kAC3FrameBytes));

    {  // Every byte arrives in time: the content returns to 0, nothing overflows.
        BufferVerifier verifier(AC3Stream::Key(), {&stream}, kAudioCapacity, 0);
        EXPECT_FALSE(verifier.AddPack(pack.bytes, pack.offset, -kSecond / 10, kRate));
        EXPECT_EQ(verifier.Content(), 0);
        EXPECT_TRUE(verifier.Cursor().AtEnd());
        EXPECT_EQ(verifier.LastSCR(), -kSecond / 10);
    }
    {  // The pack starts after the decode time: it only takes its bytes away.
        BufferVerifier verifier(AC3Stream::Key(), {&stream}, kAudioCapacity, 0);
        EXPECT_EQ(ErrorOf(verifier, pack.bytes, pack.offset, 1000),
                  UnderrunText("Start of pack underrun:  SCR = 1000, content = " +
                               std::to_string(-pack.bytes) + " bytes."));
    }
    {  // Starting 100 ticks early, none of its bytes (behind the header) arrive by the DTS.
        BufferVerifier verifier(AC3Stream::Key(), {&stream}, kAudioCapacity, 0);
        EXPECT_EQ(ErrorOf(verifier, pack.bytes, pack.offset, -100),
                  UnderrunText("Mid pack underrun:  SCR = 0, content = " +
                               std::to_string(-pack.bytes) + " bytes."));
    }
    {  // A buffer smaller than the pack overflows once the frame is counted.
        BufferVerifier verifier(AC3Stream::Key(), {&stream}, kAC3FrameBytes, 0);
        EXPECT_TRUE(verifier.AddPack(pack.bytes, pack.offset, -kSecond / 10, kRate));
    }
    {  // Over capacity before the pack: an overflow, though the pack brings it back under.
        BufferVerifier verifier(AC3Stream::Key(), {&stream}, kAudioCapacity, kAudioCapacity + 10);
        EXPECT_TRUE(verifier.AddPack(20, 0, 1000, kRate));
        EXPECT_FALSE(verifier.IsOverflowing(0));
    }
}

TEST(BufferVerifierTest, StreamWithoutPacksOnlySubtracts) {
    AC3Stream stream(0, kSecond);
    BufferVerifier verifier(AC3Stream::Key(), {&stream}, kAudioCapacity, 300);
    EXPECT_TRUE(verifier.Cursor().AtEnd());
    EXPECT_FALSE(verifier.AddPack(200, 20, 0, kRate));
    EXPECT_EQ(verifier.Content(), 100);
    EXPECT_EQ(ErrorOf(verifier, 200, 20, -kSecond),
              UnderrunText("Start of pack underrun:  SCR = -27000000, content = -100 bytes."));
}

TEST(BufferVerifierTest, BytesDeliveredTruncateTowardZero) {
    EXPECT_EQ(BytesDelivered(21600, kRate), 1008);
    EXPECT_EQ(BytesDelivered(21599, kRate), 1007);
    EXPECT_EQ(BytesDelivered(-21600, kRate), 1008);
    EXPECT_EQ(BytesDelivered(0, kRate), 0);
}

// 21600 ticks before the DTS at 10.08 Mbit/s 1008 bytes arrive; with 8 of them ahead of the
// buffer bytes, 1000 of the pack count by the DTS, so the content held before the pack must
// cover the rest.
TEST(BufferVerifierTest, PartOfAPackArrivesByTheDecodeTime) {
    AC3Stream stream(1, kSecond);
    const int32_t a = testing::BufferBytesOf(stream.List().Begin()).bytes;
    {
        BufferVerifier verifier(AC3Stream::Key(), {&stream}, kAudioCapacity, a - 1000);
        EXPECT_FALSE(verifier.AddPack(a, 8, -21600, kRate));
        EXPECT_EQ(verifier.Content(), a - 1000);
    }
    {
        BufferVerifier verifier(AC3Stream::Key(), {&stream}, kAudioCapacity, a - 1001);
        EXPECT_EQ(ErrorOf(verifier, a, 8, -21600),
                  UnderrunText("Mid pack underrun:  SCR = 0, content = -1 bytes."));
    }
}

TEST(BufferVerifierTest, WalksIntoTheProgramStreamPlayingBefore) {
    AC3Stream before(1, 10 * kAC3FrameTicks);
    AC3Stream current(2, 2 * kAC3FrameTicks);
    BufferVerifier verifier(AC3Stream::Key(), {&before, &current}, kAudioCapacity, 0);
    EXPECT_EQ(verifier.Cursor().AUTime(), kAC3FrameTicks);
    EXPECT_EQ(verifier.Cursor().AUSize(), kAC3FrameBytes);

    // A pack long before both streams' frames counts all three, the earlier stream's frame at
    // its own time moved back by its play time.
    const std::unique_ptr<BufferVerifier> copy = verifier.Clone();
    copy->SetCapacity(1u << 30);
    EXPECT_FALSE(copy->AddPack(0, 0, -20 * kAC3FrameTicks, kRate));
    EXPECT_TRUE(copy->Cursor().AtEnd());
    EXPECT_EQ(copy->Cursor().AUTime(), -10 * kAC3FrameTicks);
    int32_t total = 0;
    for (AC3Stream* stream : {&before, &current}) {
        for (Pack pack = stream->List().Begin(); !pack.AtEnd(); ++pack) {
            total += testing::BufferBytesOf(pack).bytes;
        }
    }
    EXPECT_EQ(copy->Content(), total);
    // The original is untouched by its copy.
    EXPECT_EQ(verifier.Content(), 0);
    EXPECT_EQ(verifier.Cursor().AUTime(), kAC3FrameTicks);
}

TEST(BufferVerifierTest, FillTimeSpreadsTheRoomOverTheCurrentAccessUnit) {
    AC3Stream stream(2, kSecond);
    BufferVerifier verifier(AC3Stream::Key(), {&stream}, kAudioCapacity, 0);
    const int64_t s = kAC3FrameTicks + 1536 * 100;
    EXPECT_FALSE(verifier.AddPack(0, 0, s, kRate));
    // No earlier size yet: from the last SCR back, room 4069 over the 1536-byte frame.
    EXPECT_EQ(verifier.FillTime(), s - 4069 * (s - kAC3FrameTicks) / 1536);
}

// A program stream of one still picture that ends its sequence: the last buffer data of the
// stream is the sequence end code, which belongs to no access unit.
class StillStream : public AC3Stream {
  public:
    explicit StillStream(int64_t play_time) : AC3Stream(0, play_time), leaves_({play_time}) {
        auto list = std::make_unique<VideoAUList>(kSecond / 60);
        VideoAURecord picture;
        picture.size = 3000;
        picture.duration = kSecond / 30;
        picture.gop_start = true;
        picture.sequence_end = true;
        list->AddAU(picture);
        list->Complete(kSecond / 30);
        list_ = std::move(list);
        PlanStreamPacks(PackLists(), this, list_.get(), leaves_.Begin(), 0);
    }
    static StreamKey Key() { return {PlanStreamType::kVideo, 0}; }

  private:
    testing::Leaves leaves_;
    std::unique_ptr<AUList> list_;
};

// Standing on the end code, the cursor has no decode time yet: a pack before time zero still
// counts every byte of the stream, without the distance between them wrapping.
TEST(BufferVerifierTest, APackBeforeTimeZeroReachesPastTheSequenceEndCode) {
    StillStream stream(kSecond);
    PackList& list = *FindPackList(stream.PackLists(), StillStream::Key());
    int32_t total = 0;
    for (Pack pack = list.Begin(); !pack.AtEnd(); ++pack)
        total += testing::BufferBytesOf(pack).bytes;
    BufferVerifier verifier(StillStream::Key(), {&stream}, 1u << 20, 0);
    ASSERT_FALSE(verifier.Cursor().AtEnd());
    EXPECT_EQ(verifier.Cursor().AUTime(), std::numeric_limits<int64_t>::max());
    EXPECT_FALSE(verifier.AddPack(total, 0, -kSecond, kRate));
    EXPECT_TRUE(verifier.Cursor().AtEnd());
    EXPECT_EQ(verifier.Content(), 0);
}

}  // namespace
}  // namespace lumora
