/*
 * Exercises ring_rt_stream, a fixed-size byte ring with separate read and write positions. The
 * tests cover wraparound, full and empty rings, a ring without memory, copies to and from
 * memory_file_stream, and positioned transfers that leave the positions unchanged.
 */
#include "streams/ring_rt_stream.h"

#include <gtest/gtest.h>

#include "memory_file_stream.h"

namespace lumora {
namespace {

using testing::memory_file_stream;
using testing::Pattern;

TEST(RingStreamTest, WriteWrapsAroundTheEndOfTheBuffer) {
    ring_rt_stream ring(8);
    const uint8_t six[6] = {1, 2, 3, 4, 5, 6};
    const uint8_t more[6] = {7, 8, 9, 10, 11, 12};
    int32_t done = 0;
    uint8_t out[8] = {};
    ring.Write(six, 6, &done);
    // After writing 6 bytes and reading 4 in an 8-byte ring, 2 bytes are readable and 6 are free.
    // The free room runs to the end of the buffer and then wraps to its start, which gives regions
    // of 2 and 4.
    ring.Read(out, 4, &done);

    int32_t length = 6, first_length = 0, second_length = 0;
    uint8_t *first = nullptr, *second = nullptr;
    ring.GetWriteRegions(&length, &first, &first_length, &second, &second_length);
    EXPECT_EQ(first_length, 2);
    EXPECT_EQ(second_length, 4);

    EXPECT_EQ(ring.Write(more, 6, &done), 0);
    EXPECT_EQ(done, 6);
    EXPECT_EQ(ring.GetReadableBytes(), 8);
    EXPECT_EQ(ring.GetWritableSpace(), 0);
    // The 8 readable bytes start with the 5 and 6 left from the first write, followed by the
    // wrapped second write.
    EXPECT_EQ(ring.Read(out, 8, &done), 0);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 8),
              (std::vector<uint8_t>{5, 6, 7, 8, 9, 10, 11, 12}));
}

TEST(RingStreamTest, FullAndEmptyRingsMoveNothingWithoutError) {
    ring_rt_stream ring(16);
    uint8_t bytes[32] = {};
    // done starts at -1 so that each check proves the call set it, even when nothing moved.
    int32_t done = -1;
    EXPECT_EQ(ring.Read(bytes, 8, &done), 0);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(ring.Write(bytes, 32, &done), 0);
    EXPECT_EQ(done, 16);
    EXPECT_EQ(ring.Write(bytes, 1, &done), 0);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(ring.WriteZeros(4, &done), 0);
    EXPECT_EQ(done, 0);
}

TEST(RingStreamTest, RingWithoutMemoryAnswersItsStatus) {
    // A ring of size 0 reports kOutOfMemory, and every transfer then answers with that status.
    ring_rt_stream ring(0);
    EXPECT_EQ(ring.GetStatus(), stream_code::kOutOfMemory);
    uint8_t bytes[4] = {};
    int32_t done = -1;
    EXPECT_EQ(ring.Write(bytes, 4, &done), stream_code::kOutOfMemory);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(ring.Read(bytes, 4, &done), stream_code::kOutOfMemory);
    EXPECT_EQ(ring.write_to_pos(3, bytes, 4, &done), stream_code::kOutOfMemory);
}

TEST(RingStreamTest, CopyFromAnEmptySourceIsTheEndOfData) {
    memory_file_stream empty;
    ring_rt_stream ring(64);
    int32_t moved = -1;
    EXPECT_EQ(ring.WriteFrom(&empty, 32, &moved), stream_code::kEndOfData);
    EXPECT_EQ(moved, 0);

    memory_file_stream failing(Pattern(100));
    failing.read_error = -16053;
    EXPECT_EQ(ring.WriteFrom(&failing, 32, &moved), -16053);
}

TEST(RingStreamTest, CopiesInAndOutGoThroughBothRegions) {
    memory_file_stream source(Pattern(1000));
    memory_file_stream destination;
    ring_rt_stream ring(100);
    // Starting both positions at 70 in a 100-byte ring makes each 100-byte transfer cross the end
    // of the buffer, so both regions are used.
    ring.SetReadPosition(70);
    ring.SetWritePosition(70);
    int64_t total = 0;
    for (;;) {
        int32_t moved = 0;
        const int result = ring.WriteFrom(&source, 100, &moved);
        // The loop ends only when the source has no more bytes.
        if (result == stream_code::kEndOfData) break;
        ASSERT_EQ(result, 0);
        ASSERT_EQ(ring.ReadInto(&destination, 100, &moved), 0);
        total += moved;
    }
    EXPECT_EQ(total, 1000);
    EXPECT_EQ(destination.bytes, source.bytes);
}

TEST(RingStreamTest, DestinationFailureStopsTheCopyAndKeepsTheBytes) {
    ring_rt_stream ring(64);
    const auto bytes = Pattern(40);
    int32_t done = 0;
    ring.Write(bytes.data(), 40, &done);
    memory_file_stream destination;
    destination.write_error = -16054;
    int32_t moved = -1;
    EXPECT_EQ(ring.ReadInto(&destination, 40, &moved), -16054);
    EXPECT_EQ(moved, 0);
    EXPECT_EQ(ring.GetReadableBytes(), 40);
}

TEST(RingStreamTest, PositionedTransfersDoNotMoveThePositions) {
    ring_rt_stream ring(10);
    const auto bytes = Pattern(6);
    int32_t done = 0;
    // Positions may exceed the ring's size of 10, and the transfers below still follow them.
    ring.SetReadPosition(17);
    ring.SetWritePosition(17);
    EXPECT_EQ(ring.write_to_pos(17, bytes.data(), 6, &done), 0);
    EXPECT_EQ(ring.GetWritePosition(), 17);
    ring.AdvanceWritePosition(6);
    uint8_t back[10] = {};
    // After the advance only 17 to 22 are readable, so a read at 19 gets 4 bytes: the pattern
    // values 2 to 5.
    EXPECT_EQ(ring.read_from_pos(19, back, 10, &done), 0);
    EXPECT_EQ(done, 4);
    EXPECT_EQ(std::vector<uint8_t>(back, back + 4), Pattern(4, 2));
    EXPECT_EQ(ring.GetReadPosition(), 17);
}

}  // namespace
}  // namespace lumora
