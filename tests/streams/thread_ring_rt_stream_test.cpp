#include "streams/thread_ring_rt_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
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

// Rings too small for two thresholds of 2048 each, and thresholds larger than the ring: the
// two always fit together, so a producer and a mover never wait for each other.
TEST(ThreadRingTest, ThresholdsTogetherFitTheRing) {
    struct Case {
        int32_t size;
        int32_t writer;
        int32_t reader;
    };
    const Case cases[] = {{2, 0, 0},          {100, 50, 50},        {3000, 0, 0},
                          {4095, 4095, 4095}, {4096, 2048, 2048},   {5000, 4000, 1000},
                          {65536, 65536, 1},  {65536, 32768, 32768}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        thread_ring_rt_stream ring(c.size, c.writer, c.reader);
        ASSERT_EQ(ring.GetStatus(), 0);
        EXPECT_GE(ring.WriterThreshold(), 1);
        EXPECT_GE(ring.ReaderThreshold(), 1);
        ASSERT_LE(ring.WriterThreshold() + ring.ReaderThreshold(), c.size);

        memory_file_stream destination;
        data_mover_thread mover(&ring, &destination, c.size);
        mover.Resume();
        const auto bytes = Pattern(50000);
        for (int32_t sent = 0; sent < 50000;) {
            int32_t done = 0;
            ASSERT_EQ(ring.Write(bytes.data() + sent, 50000 - sent, &done), 0);
            sent += done;
        }
        EXPECT_EQ(ring.Drain(), 0);
        EXPECT_EQ(mover.Wait(), 0);
        EXPECT_EQ(destination.bytes, bytes);
    }
    thread_ring_rt_stream no_room(1, 0, 0);
    EXPECT_EQ(no_room.GetStatus(), stream_code::kBadParameter);
}

// A mover destroyed while its body waits in a ring (for data that never comes, or for room in
// a destination ring nobody reads) stops that ring and ends its body before it goes; the
// producer then learns at once that the mover is gone.
TEST(ThreadRingTest, DestroyingAWaitingMoverEndsItsBody) {
    const auto bytes = Pattern(8192);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        thread_ring_rt_stream ring(8192, 4096, 4096);
        thread_ring_rt_stream unread(4096, 2048, 2048);
        memory_file_stream sink;
        const bool into_unread = round % 2 == 1;
        int32_t done = 0;
        {
            data_mover_thread mover(&ring, into_unread ? static_cast<rt_stream*>(&unread) : &sink,
                                    4096);
            mover.Resume();
            ASSERT_EQ(ring.Write(bytes.data(), into_unread ? 8192 : 100, &done), 0);
            if (round % 4 < 2) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        // The ring is not ours to stop once the body has ended; while it ran, it was stopped.
        const int status = ring.GetStatus();
        EXPECT_TRUE(status == 0 || status == stream_code::kStopped) << status;
        if (status == 0) continue;
        EXPECT_EQ(ring.Write(bytes.data(), 8192, &done), stream_code::kStopped);
        EXPECT_EQ(ring.Drain(), stream_code::kStopped);
    }
}

// The producer fills the ring with WriteFrom while the mover's destination fails at a random
// byte: the failure, once set, reaches the producer and the mover, whatever either side
// answered after it.
TEST(ThreadRingTest, ConsumerFailureSurvivesAProducerUsingWriteFrom) {
    struct FailingSink : rt_stream {
        int GetStatus() override { return 0; }
        int Write(const void*, int32_t length, int32_t* done) override {
            *done = static_cast<int32_t>(std::min<int64_t>(length, fail_at - received));
            received += *done;
            return received >= fail_at ? stream_code::kWriteError : 0;
        }
        int64_t fail_at = 0;
        int64_t received = 0;
    };
    constexpr int32_t kTotal = 40000;
    std::mt19937 random(14);
    for (int round = 0; round < 2000; ++round) {
        SCOPED_TRACE(round);
        thread_ring_rt_stream ring(16384, 2048, 2048);
        memory_file_stream source(Pattern(kTotal));
        FailingSink sink;
        sink.fail_at = random() % kTotal;
        data_mover_thread mover(&ring, &sink, 4096);
        mover.Resume();
        int result = 0;
        while (result == 0) {
            int32_t moved = 0;
            result = ring.WriteFrom(&source, 1 + random() % 700, &moved);
        }
        if (result == stream_code::kEndOfData) result = ring.Drain();
        EXPECT_EQ(result, stream_code::kWriteError);
        EXPECT_EQ(mover.Wait(), stream_code::kWriteError);
        EXPECT_EQ(ring.GetStatus(), stream_code::kWriteError);
    }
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
