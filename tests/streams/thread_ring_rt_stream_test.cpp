#include "streams/thread_ring_rt_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "memory_file_stream.h"
#include "streams/data_mover_thread.h"

namespace lumora {
namespace {

using testing::memory_file_stream;
using testing::Pattern;

TEST(ThreadRingTest, ThresholdsAreAtLeast2048) {
    thread_ring_rt_stream ring(65536, 100, 3000);
    EXPECT_EQ(ring.WriterThreshold(), 2048);
    EXPECT_EQ(ring.ReaderThreshold(), 3000);
}

TEST(ThreadRingTest, DrainReleasesAReaderWaitingForLessThanItsThreshold) {
    thread_ring_rt_stream ring(65536, 32768, 32768);
    const auto bytes = Pattern(1000);
    std::vector<uint8_t> got(4096);
    int32_t read = -1;
    std::thread consumer([&] { ring.Read(got.data(), 4096, &read); });
    int32_t done = 0;
    ASSERT_EQ(ring.Write(bytes.data(), 1000, &done), 0);
    EXPECT_EQ(ring.Drain(), 0);
    consumer.join();
    EXPECT_EQ(read, 1000);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), got.begin()));
    // A drained ring answers at once until the producer writes again.
    EXPECT_EQ(ring.Read(got.data(), 4096, &read), 0);
    EXPECT_EQ(read, 0);
}

TEST(ThreadRingTest, ConsumerFailureReachesTheBlockedProducer) {
    thread_ring_rt_stream ring(8192, 4096, 4096);
    memory_file_stream destination;
    destination.write_error = -16054;
    data_mover_thread mover(&ring, &destination, 4096);
    mover.Resume();
    const auto bytes = Pattern(8192);
    int result = 0;
    for (int i = 0; i < 100 && result == 0; ++i) {
        int32_t done = 0;
        result = ring.Write(bytes.data(), 8192, &done);
    }
    EXPECT_EQ(result, -16054);
    EXPECT_EQ(mover.Wait(), -16054);
    EXPECT_EQ(ring.Drain(), -16054);
}

TEST(ThreadRingTest, DataMoverOverAnEmptyDrainedRingEndsAtOnce) {
    thread_ring_rt_stream ring(8192, 4096, 4096);
    memory_file_stream destination;
    EXPECT_EQ(ring.Drain(), 0);
    data_mover_thread mover(&ring, &destination, 4096);
    mover.Resume();
    EXPECT_EQ(mover.Wait(), 0);
    EXPECT_EQ(mover.GetTotalMoved(), 0);
}

// Moves 100 MB from a producer through a small ring into a data mover, many times over: a
// lost wake-up shows as a hang, a race as lost or repeated bytes.
TEST(ThreadRingTest, ProducerAndMoverPassEveryByteOnce) {
    constexpr int64_t kTotal = 100 << 20;
    constexpr int32_t kPiece = 5000;  // not a divisor of the ring, so the regions wrap
    static const auto pattern = Pattern(65536 + 251);

    // A destination that checks each byte against the pattern instead of storing it.
    struct CheckingSink : rt_stream {
        int GetStatus() override { return 0; }
        int Write(const void* buffer, int32_t length, int32_t* done) override {
            if (length > 65536 || std::memcmp(buffer, pattern.data() + received % 251, length) != 0)
                ++wrong;
            received += length;
            *done = length;
            return 0;
        }
        int64_t received = 0;
        int64_t wrong = 0;
    };

    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        thread_ring_rt_stream ring(65536 + 17 * round, 32768, 32768 - 1000 * round);
        CheckingSink sink;
        data_mover_thread mover(&ring, &sink, 32768);
        mover.Resume();
        int64_t sent = 0;
        while (sent < kTotal) {
            const int32_t length = static_cast<int32_t>(std::min<int64_t>(kPiece, kTotal - sent));
            int32_t done = 0;
            ASSERT_EQ(ring.Write(pattern.data() + sent % 251, length, &done), 0);
            sent += done;
        }
        EXPECT_EQ(ring.Drain(), 0);
        EXPECT_EQ(mover.Wait(), 0);
        EXPECT_EQ(mover.GetTotalMoved(), kTotal);
        EXPECT_EQ(sink.received, kTotal);
        EXPECT_EQ(sink.wrong, 0);
    }
}

}  // namespace
}  // namespace lumora
