#include "streams/bit_reader.h"

#include <gtest/gtest.h>

#include <random>

#include "memory_file_stream.h"

namespace lumora {
namespace {

using testing::memory_file_stream;
using testing::Pattern;

TEST(BitReaderTest, FieldsAreTakenMostSignificantBitFirst) {
    memory_file_stream stream({0xB3, 0x5A});
    BitReader reader(&stream);
    reader.SkipBytes(0);
    EXPECT_EQ(reader.GetBits(4), 0xB);
    EXPECT_EQ(reader.GetBits(8), 0x35);
    EXPECT_EQ(reader.GetBits(4), 0xA);
    EXPECT_EQ(reader.cursor, 1);
    EXPECT_EQ(reader.bits_left, 0);
}

TEST(BitReaderTest, LittleEndianFieldsComeFromTheTopOfTheWord) {
    memory_file_stream stream({0x01, 0x02, 0x03, 0x04});
    BitReader reader(&stream);
    reader.SkipBytes(0);
    EXPECT_EQ(reader.PeekBitsLE(8), 0x04);
    EXPECT_EQ(reader.GetBitsLE(16), 0x0403);
    EXPECT_EQ(reader.GetPosition(), 2);
}

TEST(BitReaderTest, FreshReaderCountsTheFirstByteAsUsed) {
    memory_file_stream stream({0x11, 0x22, 0x33, 0x44, 0x55});
    BitReader reader(&stream);
    EXPECT_EQ(reader.GetBits(8), 0x22);
    EXPECT_EQ(reader.GetBits(32), 0x33445500);
}

TEST(BitReaderTest, AdvancingMovesTheCursorByWholeBytes) {
    struct Case {
        int32_t bits;
        int32_t cursor;
        int32_t bits_left;
    };
    const Case cases[] = {{8, 0, 0}, {12, 1, 4}, {16, 2, 8}, {3, 0, 5}, {32, 4, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        memory_file_stream stream(Pattern(16));
        BitReader reader(&stream);
        reader.SkipBytes(0);
        reader.GetBits(c.bits);
        EXPECT_EQ(reader.cursor, c.cursor);
        EXPECT_EQ(reader.bits_left, c.bits_left);
    }
}

TEST(BitReaderTest, AlignToByteMovesOnlyWhenInsideAByte) {
    memory_file_stream stream(Pattern(16));
    BitReader reader(&stream);
    reader.SkipBytes(0);
    reader.AlignToByte();
    EXPECT_EQ(reader.GetPosition(), 0);
    reader.GetBits(5);
    reader.AlignToByte();
    EXPECT_EQ(reader.GetPosition(), 1);
    EXPECT_EQ(reader.bits_left, 8);
}

TEST(BitReaderTest, WindowRefillsAcrossItsEdgeAndKeepsTheEnd) {
    memory_file_stream stream(Pattern(70000));
    BitReader reader(&stream);
    EXPECT_EQ(reader.load_position, 65536);
    EXPECT_EQ(reader.end, 70000);
    reader.SkipBytes(65533);
    EXPECT_EQ(reader.cursor, 0);
    EXPECT_EQ(reader.load_position, 70000);
    EXPECT_EQ(reader.end, 70000);
    EXPECT_EQ(reader.GetBits(8), Pattern(1, 65533)[0]);
    // The byte just taken is used up: the next field starts after it.
    EXPECT_EQ(reader.GetBits(16), (Pattern(2, 65534)[0] << 8) | Pattern(2, 65534)[1]);
    // Skipping past the window skips bytes that were never loaded.
    memory_file_stream big(Pattern(300000));
    BitReader skipper(&big);
    skipper.SkipBytes(200000);
    EXPECT_EQ(skipper.GetPosition(), 200000);
    EXPECT_EQ(skipper.GetBits(8), Pattern(1, 200000)[0]);
    EXPECT_EQ(skipper.Remaining(), 100000);
}

TEST(BitReaderTest, FailedRefillEndsTheDataWhereTheGoodBytesEnd) {
    memory_file_stream stream(Pattern(200000));
    BitReader reader(&stream);
    stream.read_error = -16053;
    reader.SkipBytes(65533);
    EXPECT_EQ(reader.status, -16053);
    EXPECT_EQ(reader.end, 65536);
    EXPECT_EQ(reader.Remaining(), 3);
    EXPECT_EQ(reader.GetBits(8), Pattern(1, 65533)[0]);
}

TEST(BitReaderTest, SeekRestartsTheWindow) {
    memory_file_stream stream(Pattern(100000));
    BitReader reader(&stream);
    reader.Seek(90000);
    reader.SkipBytes(0);
    EXPECT_EQ(reader.GetPosition(), 90000);
    EXPECT_EQ(reader.GetBits(8), Pattern(1, 90000)[0]);
    EXPECT_EQ(reader.Remaining(), 10000);
}

TEST(BitReaderTest, StartCodeSearchFindsEveryPrefixInOrder) {
    // Random bytes with few zeros, and prefixes planted across the window's edges.
    std::mt19937 random(7);
    std::vector<uint8_t> bytes(300000);
    for (auto& byte : bytes) byte = static_cast<uint8_t>(random() % 255 + 1);
    const size_t planted[] = {0, 1000, 65533, 65534, 65535, 131069, 131070, 200000, 299997};
    for (const size_t at : planted) {
        bytes[at] = 0;
        bytes[at + 1] = 0;
        bytes[at + 2] = 1;
    }
    std::vector<int64_t> expected;
    for (size_t i = 0; i + 2 < bytes.size(); ++i)
        if (bytes[i] == 0 && bytes[i + 1] == 0 && bytes[i + 2] == 1) expected.push_back(i);

    memory_file_stream stream(bytes);
    BitReader reader(&stream);
    std::vector<int64_t> found;
    while (reader.NextStartCode()) {
        found.push_back(reader.GetPosition());
        EXPECT_EQ(reader.PeekBits(24), 1);
        reader.SkipBytes(1);
    }
    EXPECT_EQ(found, expected);
    EXPECT_LE(reader.Remaining(), 0);
}

}  // namespace
}  // namespace lumora
