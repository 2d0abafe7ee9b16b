/*
 * Tests buffered_rt_stream over a memory_file_stream, whose second and third arguments these tests
 * use as read and write buffer sizes and whose last argument is a ring to feed, and
 * buffered_file_stream, which serves positioned reads from a window loaded at construction. The
 * checks cover when buffered bytes reach the lower stream, how write errors surface at Close and
 * Flush, rewriting bytes before the write position, reading to the end and moving back, and which
 * reads touch the lower stream.
 */
#include "streams/buffered_rt_stream.h"

#include <gtest/gtest.h>

#include "memory_file_stream.h"
#include "streams/buffered_file_stream.h"

namespace lumora {
namespace {

using testing::memory_file_stream;
using testing::Pattern;

TEST(BufferedStreamTest, WriterPassesAlignedHalvesAndTheRestAtFlush) {
    memory_file_stream file;
    const auto bytes = Pattern(100000);
    buffered_rt_stream stream(&file, 0, 131072, nullptr);
    int32_t done = 0;
    // 70000 bytes fit in the 131072-byte buffer, so nothing reaches the file yet.
    ASSERT_EQ(stream.Write(bytes.data(), 70000, &done), 0);
    EXPECT_EQ(file.bytes.size(), 0u);
    ASSERT_EQ(stream.Write(bytes.data() + 70000, 30000, &done), 0);
    // At 100000 bytes one 65536-byte half has gone to the file; the other 34464 bytes wait for
    // Close.
    EXPECT_EQ(file.bytes.size(), 65536u);
    EXPECT_EQ(stream.GetWritePosition(), 100000);
    EXPECT_EQ(stream.Close(), 0);
    EXPECT_EQ(file.bytes, bytes);
}

TEST(BufferedStreamTest, SmallWritesReachTheLowerStreamInLargePieces) {
    memory_file_stream file;
    const auto bytes = Pattern(2048 * 300);
    buffered_rt_stream stream(&file, 0, 131072, nullptr);
    for (int i = 0; i < 300; ++i) {
        int32_t done = 0;
        ASSERT_EQ(stream.Write(bytes.data() + i * 2048, 2048, &done), 0);
    }
    EXPECT_EQ(stream.Close(), 0);
    EXPECT_EQ(file.bytes, bytes);
    // Every lower write but the last is at least 32768 bytes, though each call gives only 2048.
    for (size_t i = 0; i + 1 < file.writes.size(); ++i) EXPECT_GE(file.writes[i], 32768);
}

TEST(BufferedStreamTest, CloseAnswersTheWriteErrorOfTheLastBytes) {
    memory_file_stream file;
    buffered_rt_stream stream(&file, 0, 131072, nullptr);
    const auto bytes = Pattern(1000);
    int32_t done = 0;
    ASSERT_EQ(stream.Write(bytes.data(), 1000, &done), 0);
    // The 1000 bytes are still buffered, so the error appears only when Close writes them, and the
    // status keeps it.
    file.write_error = -16037;
    EXPECT_EQ(stream.Close(), -16037);
    EXPECT_EQ(stream.GetStatus(), -16037);
    file.write_error = 0;
    file.write_limit = 10;
    // A lower stream that takes fewer bytes than asked is reported as kWriteError.
    EXPECT_EQ(stream.Flush(), stream_code::kWriteError);
}

TEST(BufferedStreamTest, SeekingBackRewritesInPlace) {
    memory_file_stream file;
    buffered_rt_stream stream(&file, 0, 131072, nullptr);
    const auto bytes = Pattern(5000);
    const uint8_t header[4] = {9, 9, 9, 9};
    int32_t done = 0;
    ASSERT_EQ(stream.Write(bytes.data(), 5000, &done), 0);
    // The 4 header bytes replace bytes 100 to 103 and leave every other byte as first written.
    ASSERT_EQ(stream.SetWritePosition(100), 0);
    ASSERT_EQ(stream.Write(header, 4, &done), 0);
    ASSERT_EQ(stream.Close(), 0);
    auto expected = bytes;
    std::fill_n(expected.begin() + 100, 4, 9);
    EXPECT_EQ(file.bytes, expected);
}

TEST(BufferedStreamTest, ReaderFindsTheEndOfTheLowerData) {
    memory_file_stream file(Pattern(100000));
    buffered_rt_stream stream(&file, 131072, 0, nullptr);
    std::vector<uint8_t> back;
    std::vector<uint8_t> piece(7000);
    for (;;) {
        int32_t done = 0;
        ASSERT_EQ(stream.Read(piece.data(), 7000, &done), 0);
        // The end shows as a read of zero bytes with result 0, not as an error; the last piece
        // here is 2000 bytes.
        if (done == 0) break;
        back.insert(back.end(), piece.begin(), piece.begin() + done);
    }
    EXPECT_EQ(back, file.bytes);
    EXPECT_EQ(stream.GetReadPosition(), 100000);
    // Moving back drops the window and reads again from there.
    ASSERT_EQ(stream.SetReadPosition(5), 0);
    int32_t done = 0;
    ASSERT_EQ(stream.Read(piece.data(), 10, &done), 0);
    EXPECT_EQ(std::vector<uint8_t>(piece.begin(), piece.begin() + 10), Pattern(10, 5));
}

TEST(BufferedStreamTest, RecorderFeedWritesIntoTheSharedRingOnly) {
    ring_rt_stream ring(65536);
    // With no lower stream, written bytes go only to the ring, and Close leaves them there.
    buffered_rt_stream stream(nullptr, 0, 65536, &ring);
    const auto bytes = Pattern(3000);
    int32_t done = 0;
    ASSERT_EQ(stream.Write(bytes.data(), 3000, &done), 0);
    EXPECT_EQ(done, 3000);
    EXPECT_EQ(ring.GetReadableBytes(), 3000);
    EXPECT_EQ(stream.Close(), 0);
    EXPECT_EQ(ring.GetReadableBytes(), 3000);
}

TEST(BufferedFileStreamTest, ServesReadsFromTheWindowAndRestartsOutsideIt) {
    memory_file_stream file(Pattern(400000));
    buffered_file_stream stream(&file);
    ASSERT_EQ(stream.GetStatus(), 0);
    EXPECT_EQ(file.reads.size(), 1u);  // the first window

    struct Case {
        int64_t position;
        int32_t length;
        int32_t expected;
    };
    // Cases read inside the first window, elsewhere and back again, past the end (399990 with 100
    // asked gives the last 10 bytes, 390000 with 20000 gives 10000) and in one 300000-byte piece.
    const Case cases[] = {
        {0, 100, 100},     {50000, 2000, 2000},    {10, 10, 10},           {131000, 5000, 5000},
        {399990, 100, 10}, {390000, 20000, 10000}, {1000, 300000, 300000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        std::vector<uint8_t> back(c.length);
        int32_t done = 0;
        ASSERT_EQ(stream.read_from_pos(c.position, back.data(), c.length, &done), 0);
        EXPECT_EQ(done, c.expected);
        back.resize(done);
        // Pattern(n, p) is the n bytes the file holds from position p.
        EXPECT_EQ(back, Pattern(done, c.position));
    }
    uint8_t byte;
    int32_t done = 0;
    EXPECT_EQ(stream.write_to_pos(0, &byte, 1, &done), stream_code::kUnsupported);
}

TEST(BufferedFileStreamTest, ReadsInsideTheWindowLeaveTheLowerStreamAlone) {
    memory_file_stream file(Pattern(400000));
    buffered_file_stream stream(&file);
    std::vector<uint8_t> back(1000);
    int32_t done = 0;
    for (int64_t at = 0; at < 60000; at += 1000)
        ASSERT_EQ(stream.read_from_pos(at, back.data(), 1000, &done), 0);
    // Sixty reads inside the first 60000 bytes cause no lower read beyond the one at construction.
    EXPECT_EQ(file.reads.size(), 1u);
}

}  // namespace
}  // namespace lumora
