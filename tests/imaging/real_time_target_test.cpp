/*
 * Exercises RealTimeTarget, which takes the image through Stream()->Write into a ring and moves it
 * to an rt_stream after Start, with Finish and Cancel ending a run. The destination is a
 * MemoryRtStream, so each test can compare the recorded bytes or make writes past a position fail.
 * The tests cover watermark sizes, a whole transfer, a failure raised by Finish, Cancel followed
 * by a new run, and destruction with a blocked ring.
 */
#include "imaging/real_time_target.h"

#include <gtest/gtest.h>

#include <numeric>

#include "imaging/memory_rt_stream.h"
#include "runtime/errors.h"

namespace lumora {
namespace {

// Adding i / 251 keeps the sequence from repeating every 256 bytes: bytes 0..2 are 0, 7, 14, and
// byte 251 is (1757 + 1) mod 256 = 222.
std::vector<uint8_t> Pattern(size_t size) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
    return bytes;
}

// An ASSERT failure here returns only from this helper, and the calling test goes on.
void WriteAll(ImageTarget& target, const std::vector<uint8_t>& bytes) {
    int32_t done = 0;
    ASSERT_EQ(target.Stream()->Write(bytes.data(), static_cast<int32_t>(bytes.size()), &done), 0);
    ASSERT_EQ(done, static_cast<int32_t>(bytes.size()));
}

TEST(RealTimeTargetTest, RingWatermarksAreHalfTheRingAndAtLeast2048) {
    const std::pair<int32_t, int32_t> cases[] = {{4096, 2048}, {131072, 65536}, {8192, 4096}};
    testing::MemoryRtStream destination;
    for (const auto& [ring, watermark] : cases) {
        RealTimeTarget target(&destination, nullptr, ring);
        EXPECT_EQ(target.Ring().WriterThreshold(), watermark) << ring;
        EXPECT_EQ(target.Ring().ReaderThreshold(), watermark) << ring;
    }
}

TEST(RealTimeTargetTest, ImageReachesTheDestinationWholeInHalfRingChunks) {
    testing::MemoryRtStream destination;
    RealTimeTarget target(&destination, nullptr, 131072);
    target.Start(false, 0);
    target.Start(false, 0);  // a second start leaves the one mover running
    // 331776 bytes are five full 65536-byte chunks plus a 4096-byte tail shorter than a chunk,
    // which must also arrive before Finish returns.
    const std::vector<uint8_t> image = Pattern(5 * 65536 + 4096);
    WriteAll(target, image);
    target.Finish();
    EXPECT_EQ(destination.Bytes(), image);
    EXPECT_EQ(target.Moved(), static_cast<int64_t>(image.size()));
}

TEST(RealTimeTargetTest, FailedTransferIsRaisedByFinish) {
    testing::MemoryRtStream destination;
    // The image below is 98304 bytes, so the first 65536-byte chunk is stored and the next write
    // fails. Finish must raise that code in kDomainCorvo.
    destination.FailAt(65536, -27208);
    RealTimeTarget target(&destination, nullptr, 131072);
    target.Start(false, 0);
    const std::vector<uint8_t> image = Pattern(98304);
    WriteAll(target, image);
    try {
        target.Finish();
        FAIL() << "Finish passed";
    } catch (const BR_X& error) {
        EXPECT_EQ(error.GetDomain(), kDomainCorvo);
        EXPECT_EQ(error.GetCode(), -27208);
    }
}

TEST(RealTimeTargetTest, CancelDropsWhatWasNotMovedAndAllowsANewRun) {
    testing::MemoryRtStream destination;
    RealTimeTarget target(&destination, nullptr, 131072);
    // The ring is full and nothing moves it: Cancel must not wait for it.
    WriteAll(target, Pattern(131072));
    target.Cancel();
    // No write reached the destination, so the dropped ring contents were never moved.
    EXPECT_EQ(destination.Writes(), 0);
    target.Start(false, 0);
    const std::vector<uint8_t> image = Pattern(8192);
    WriteAll(target, image);
    target.Finish();
    // Only the new run's 8192 bytes are present, with nothing left over from the cancelled one.
    EXPECT_EQ(destination.Bytes(), image);
}

// Every destination write fails, and one 8192-byte write fills the ring. The test passes if the
// target's destructor returns.
TEST(RealTimeTargetTest, DestroyingAStartedTargetWithAFullRingDoesNotHang) {
    testing::MemoryRtStream destination;
    destination.FailAt(0, -9996);
    RealTimeTarget target(&destination, nullptr, 8192);
    target.Start(false, 0);
    const std::vector<uint8_t> image = Pattern(8192);
    int32_t done = 0;
    target.Stream()->Write(image.data(), 8192, &done);
}

}  // namespace
}  // namespace lumora
