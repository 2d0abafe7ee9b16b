/*
 * Tests offset_rt_stream, which shifts every position by a fixed offset into a lower stream, and
 * the sector streams over a lower stream with 6-byte headers and 2048-byte payloads. The pad
 * stream writes a zero header before each payload and drops the headers when reading back. The
 * strip stream drops headers from what it writes and puts zero headers back when reading.
 * memory_file_stream sits below, so the written bytes and the length of each write can be checked.
 */
#include "streams/sector_rt_stream.h"

#include <gtest/gtest.h>

#include "memory_file_stream.h"
#include "streams/offset_rt_stream.h"
#include "streams/ring_rt_stream.h"

namespace lumora {
namespace {

using testing::memory_file_stream;
using testing::Pattern;

TEST(OffsetStreamTest, PositionsAreShiftedByTheOffset) {
    memory_file_stream file;
    offset_rt_stream stream(&file, 1000);
    // The file's write position of 1500 shows through the 1000 offset as 500.
    file.SetWritePosition(1500);
    EXPECT_EQ(stream.GetWritePosition(), 500);
    const auto bytes = Pattern(10);
    int32_t done = 0;
    ASSERT_EQ(stream.write_to_pos(20, bytes.data(), 10, &done), 0);
    // The write lands at 1020 in the file, and the file grows with zeros before it.
    EXPECT_EQ(std::vector<uint8_t>(file.bytes.begin() + 1020, file.bytes.end()), bytes);
    stream.SetReadPosition(20);
    EXPECT_EQ(file.GetReadPosition(), 1020);
}

TEST(SectorStreamTest, PadAddsAZeroHeaderBeforeEveryPayload) {
    memory_file_stream file;
    sector_pad_rt_stream pad(&file, 6, 2048, 0);
    const auto payload = Pattern(4096);
    int32_t done = 0;
    ASSERT_EQ(pad.Write(payload.data(), 4096, &done), 0);
    EXPECT_EQ(done, 4096);
    // Two payloads need two headers: 2 × (6 + 2048) = 4108 bytes. The pad stream's own position
    // counts only the 4096 payload bytes.
    ASSERT_EQ(file.bytes.size(), 4108u);
    std::vector<uint8_t> expected(6, 0);
    expected.insert(expected.end(), payload.begin(), payload.begin() + 2048);
    expected.insert(expected.end(), 6, 0);
    expected.insert(expected.end(), payload.begin() + 2048, payload.end());
    EXPECT_EQ(file.bytes, expected);
    EXPECT_EQ(pad.GetWritePosition(), 4096);

    // Reading back through a pad stream drops the headers again.
    std::vector<uint8_t> back(4096);
    ASSERT_EQ(pad.read_from_pos(0, back.data(), 4096, &done), 0);
    EXPECT_EQ(done, 4096);
    EXPECT_EQ(back, payload);
    // The positioned read left the read position at the end of the 4096 bytes, so Read finds
    // nothing more.
    EXPECT_EQ(pad.Read(back.data(), 100, &done), 0);
    EXPECT_EQ(done, 0);
}

TEST(SectorStreamTest, StripPassesOnlyThePayloads) {
    std::vector<uint8_t> sectors;
    for (int i = 0; i < 3; ++i) {
        sectors.insert(sectors.end(), 6, 0xEE);
        const auto payload = Pattern(2048, i * 2048);
        sectors.insert(sectors.end(), payload.begin(), payload.end());
    }
    memory_file_stream file;
    sector_strip_rt_stream strip(&file, 6, 2048, 0);
    int32_t done = 0;
    ASSERT_EQ(strip.Write(sectors.data(), 3 * 2054, &done), 0);
    EXPECT_EQ(done, 6162);
    // The payload pattern continues across sectors, so the file holds Pattern(6144) with every
    // 0xEE header removed.
    EXPECT_EQ(file.bytes, Pattern(6144));
    EXPECT_EQ(strip.GetWritePosition(), 6162);
    EXPECT_EQ(file.GetWritePosition(), 6144);

    // Reading whole sectors back gives zero headers around the payloads.
    std::vector<uint8_t> back(3 * 2054);
    ASSERT_EQ(strip.read_from_pos(0, back.data(), 3 * 2054, &done), 0);
    EXPECT_EQ(done, 6162);
    // Headers come back as zeros, not as the 0xEE bytes that were written.
    for (int i = 0; i < 3; ++i) std::fill_n(sectors.begin() + i * 2054, 6, 0);
    EXPECT_EQ(back, sectors);
}

TEST(SectorStreamTest, TransfersMayStartAndEndInsideAHeader) {
    memory_file_stream file;
    sector_strip_rt_stream strip(&file, 6, 2048, 0);
    const auto bytes = Pattern(2054 * 2);
    int32_t done = 0;
    // Cut the caller's data at every kind of boundary.
    const int32_t cuts[] = {3, 3, 1000, 1048, 2, 2000, 52};
    int32_t at = 0;
    for (const int32_t cut : cuts) {
        ASSERT_EQ(strip.Write(bytes.data() + at, cut, &done), 0);
        EXPECT_EQ(done, cut);
        at += cut;
    }
    ASSERT_EQ(at, 2054 * 2);
    std::vector<uint8_t> expected(bytes.begin() + 6, bytes.begin() + 2054);
    expected.insert(expected.end(), bytes.begin() + 2060, bytes.end());
    EXPECT_EQ(file.bytes, expected);
    EXPECT_EQ(file.writes.front(), 1000);  // the first 6 bytes were dropped, not written
}

TEST(SectorStreamTest, ALowerStreamThatTakesNothingIsAnError) {
    ring_rt_stream full(16);
    int32_t done = 0;
    full.WriteZeros(16, &done);
    const auto bytes = Pattern(4096);
    sector_pad_rt_stream pad(&full, 6, 2048, 0);
    // The ring is full, so the lower stream takes nothing. Both writes fail and report no bytes,
    // even the 6 header bytes that the strip stream never passes down.
    EXPECT_EQ(pad.Write(bytes.data(), 4096, &done), stream_code::kWriteError);
    EXPECT_EQ(done, 0);
    sector_strip_rt_stream strip(&full, 6, 2048, 0);
    EXPECT_EQ(strip.Write(bytes.data(), 100, &done), stream_code::kWriteError);
    EXPECT_EQ(done, 0);
}

TEST(SectorStreamTest, CopiesThroughStreamsMatchCopiesThroughMemory) {
    // Stream-to-stream transfers take the same path through headers and payloads.
    memory_file_stream source(Pattern(4096));
    memory_file_stream file;
    sector_pad_rt_stream pad(&file, 6, 2048, 0);
    int32_t moved = 0;
    ASSERT_EQ(pad.WriteFrom(&source, 4096, &moved), 0);
    EXPECT_EQ(moved, 4096);
    EXPECT_EQ(file.bytes.size(), 4108u);

    memory_file_stream payloads(Pattern(4096));
    sector_strip_rt_stream strip(&payloads, 6, 2048, 0);
    ring_rt_stream ring(8192);
    // Reading 4108 bytes through the strip stream from 4096 payload bytes must give the same
    // sector layout that the pad stream wrote from the same pattern.
    ASSERT_EQ(strip.ReadInto(&ring, 4108, &moved), 0);
    EXPECT_EQ(moved, 4108);
    std::vector<uint8_t> out(4108);
    int32_t done = 0;
    ring.Read(out.data(), 4108, &done);
    EXPECT_EQ(out, file.bytes);
}

}  // namespace
}  // namespace lumora
