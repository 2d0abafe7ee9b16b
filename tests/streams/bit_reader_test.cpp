/*
 * Checks BitReader, which takes most-significant-bit-first fields from a memory_file_stream
 * through a loaded window, against a bit-at-a-time reference. A fresh reader counts its first byte
 * as already used, so tests that start at byte 0 call SkipBytes(0) first, and the others start the
 * reference at bit 8. Reads past the data give zero bits and set PastEnd, which Seek clears.
 * Further tests cover Cursor and BitsLeft after a field, little-endian fields, the window
 * reloading past its 65536-byte edge, a failed reload and the start-code search.
 */
#include "streams/bit_reader.h"

#include <gtest/gtest.h>

#include <random>

#include "memory_file_stream.h"

namespace lumora {
namespace {

using testing::memory_file_stream;
using testing::Pattern;

// The plain definition of a most-significant-bit-first field: one bit at a time.
class ReferenceBitCursor {
  public:
    // Holds a reference to bytes, so the vector must outlive the cursor; bit counts from the top
    // bit of byte 0.
    ReferenceBitCursor(const std::vector<uint8_t>& bytes, int64_t bit) : bytes_(bytes), bit_(bit) {}
    uint32_t Take(int32_t n) {
        uint32_t value = 0;
        for (int32_t i = 0; i < n; ++i, ++bit_) {
            const int64_t byte = bit_ / 8;
            // Bits past the last byte count as zero, matching the zeros the reader gives past the
            // end.
            const uint32_t one = byte < static_cast<int64_t>(bytes_.size())
                                     ? (bytes_[byte] >> (7 - bit_ % 8)) & 1
                                     : 0;
            value = (value << 1) | one;
        }
        return value;
    }

  private:
    const std::vector<uint8_t>& bytes_;
    int64_t bit_;
};

std::vector<uint8_t> RandomBytes(size_t size, uint32_t seed) {
    // A fixed seed gives the same bytes on every run; each byte is the low 8 bits of one draw.
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(size);
    for (auto& byte : bytes) byte = static_cast<uint8_t>(random());
    return bytes;
}

TEST(BitReaderTest, FieldsAreTakenMostSignificantBitFirst) {
    memory_file_stream stream({0xB3, 0x5A});
    BitReader reader(&stream);
    reader.SkipBytes(0);
    EXPECT_EQ(reader.GetBits(4), 0xB);
    // This 8-bit field spans two bytes: the low nibble 3 of 0xB3 and the high nibble 5 of 0x5A.
    EXPECT_EQ(reader.GetBits(8), 0x35);
    EXPECT_EQ(reader.GetBits(4), 0xA);
    // After 16 bits the cursor sits on the used-up byte 1 with no bits left in it.
    EXPECT_EQ(reader.Cursor(), 1);
    EXPECT_EQ(reader.BitsLeft(), 0);
}

TEST(BitReaderTest, WideFieldAfterAnUnalignedOneSpansFiveBytes) {
    memory_file_stream stream({0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC});
    BitReader reader(&stream);
    reader.SkipBytes(0);
    EXPECT_EQ(reader.GetBits(4), 0x1);
    // The 32 bits are the low nibble of byte 0, bytes 1 to 3 and the high nibble of byte 4.
    EXPECT_EQ(static_cast<uint32_t>(reader.GetBits(32)), 0x23456789u);
    EXPECT_EQ(reader.GetBits(8), 0xAB);
}

// Every width from 1 to 32 after every lead-in from 0 to 15 bits, from a fresh byte (SkipBytes)
// and from a used-up one (a fresh reader), checked against the bit-at-a-time definition,
// together with the field after it.
TEST(BitReaderTest, EveryWidthAtEveryAlignmentMatchesTheReference) {
    const auto bytes = RandomBytes(64, 3);
    for (const bool skip_first : {true, false}) {
        for (int32_t lead = 0; lead < 16; ++lead) {
            for (int32_t width = 1; width <= 32; ++width) {
                SCOPED_TRACE(::testing::Message()
                             << "skip " << skip_first << " lead " << lead << " width " << width);
                memory_file_stream stream(bytes);
                BitReader reader(&stream);
                if (skip_first) reader.SkipBytes(0);
                // Without SkipBytes(0) the reader starts after byte 0, so the reference starts at
                // bit 8.
                ReferenceBitCursor reference(bytes, skip_first ? 0 : 8);
                if (lead > 0) {
                    ASSERT_EQ(static_cast<uint32_t>(reader.GetBits(lead)), reference.Take(lead));
                }
                const uint32_t expected = reference.Take(width);
                // PeekBits must give the same field as GetBits without moving; the 7-bit field
                // after it shows GetBits moved by exactly width.
                EXPECT_EQ(static_cast<uint32_t>(reader.PeekBits(width)), expected);
                EXPECT_EQ(static_cast<uint32_t>(reader.GetBits(width)), expected);
                EXPECT_EQ(static_cast<uint32_t>(reader.GetBits(7)), reference.Take(7));
                // At most 8 + 15 + 32 + 7 = 62 bits of the 512 are used, so the end is never
                // reached.
                EXPECT_FALSE(reader.PastEnd());
            }
        }
    }
}

// Random widths over 300000 bytes, across every refill of the window.
TEST(BitReaderTest, LongWalkOfRandomWidthsMatchesTheReference) {
    const auto bytes = RandomBytes(300000, 5);
    memory_file_stream stream(bytes);
    BitReader reader(&stream);
    ReferenceBitCursor reference(bytes, 8);
    std::mt19937 random(11);
    int64_t bits = 8;
    // The walk stops while 32 bits still remain, so no field runs past the end; 300000 bytes span
    // several 65536-byte windows, crossed at many bit offsets.
    while (bits + 32 <= static_cast<int64_t>(bytes.size()) * 8) {
        const int32_t width = 1 + random() % 32;
        ASSERT_EQ(static_cast<uint32_t>(reader.GetBits(width)), reference.Take(width))
            << "bit " << bits;
        bits += width;
    }
    EXPECT_FALSE(reader.PastEnd());
}

TEST(BitReaderTest, FieldPastTheEndSetsTheFlagAndReadsZeros) {
    memory_file_stream stream({0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    BitReader reader(&stream);
    reader.SkipBytes(0);
    // These 40 bits use up the 5 bytes exactly; the flag stays clear until a bit beyond them is
    // asked for.
    EXPECT_EQ(static_cast<uint32_t>(reader.GetBits(32)), 0xFFFFFFFFu);
    EXPECT_EQ(reader.GetBits(8), 0xFF);
    EXPECT_FALSE(reader.PastEnd());
    EXPECT_EQ(reader.GetBits(1), 0);
    EXPECT_TRUE(reader.PastEnd());

    memory_file_stream short_stream({0xAA, 0xBB, 0xCC, 0xDD});
    BitReader fresh(&short_stream);
    // The fresh reader skips 0xAA, so the field is the three remaining bytes followed by 8 zero
    // bits.
    EXPECT_EQ(static_cast<uint32_t>(fresh.GetBits(32)), 0xBBCCDD00u);
    EXPECT_TRUE(fresh.PastEnd());
    fresh.Seek(0);
    EXPECT_FALSE(fresh.PastEnd());
}

TEST(BitReaderTest, LittleEndianFieldsComeFromTheTopOfTheWord) {
    memory_file_stream stream({0x01, 0x02, 0x03, 0x04});
    BitReader reader(&stream);
    reader.SkipBytes(0);
    // The values match the four bytes read as the little-endian word 0x04030201 with fields taken
    // from its top: 8 bits give 0x04, 16 bits give 0x0403.
    EXPECT_EQ(reader.PeekBitsLE(8), 0x04);
    EXPECT_EQ(reader.GetBitsLE(16), 0x0403);
    EXPECT_EQ(reader.GetPosition(), 2);
}

TEST(BitReaderTest, FreshReaderCountsTheFirstByteAsUsed) {
    memory_file_stream stream({0x11, 0x22, 0x33, 0x44, 0x55});
    BitReader reader(&stream);
    EXPECT_EQ(reader.GetBits(8), 0x22);
    // Only 0x33 to 0x55 remain, so the last 8 bits are zeros.
    EXPECT_EQ(reader.GetBits(32), 0x33445500);
}

TEST(BitReaderTest, AdvancingMovesTheCursorByWholeBytes) {
    struct Case {
        int32_t bits;
        int32_t cursor;
        int32_t bits_left;
    };
    // A field ending on a byte edge can leave the cursor on the used-up byte with 0 bits left (8
    // bits) or on the next byte with 8 left (16 and 32 bits); both name the same bit.
    const Case cases[] = {{8, 0, 0}, {12, 1, 4}, {16, 2, 8}, {3, 0, 5}, {32, 4, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        memory_file_stream stream(Pattern(16));
        BitReader reader(&stream);
        reader.SkipBytes(0);
        reader.GetBits(c.bits);
        EXPECT_EQ(reader.Cursor(), c.cursor);
        EXPECT_EQ(reader.BitsLeft(), c.bits_left);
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
    // After 5 bits, aligning drops the rest of byte 0 and leaves byte 1 whole.
    EXPECT_EQ(reader.BitsLeft(), 8);
}

TEST(BitReaderTest, WindowRefillsAcrossItsEdgeAndKeepsTheEnd) {
    memory_file_stream stream(Pattern(70000));
    BitReader reader(&stream);
    // The first window holds 65536 bytes, while End is the size of the data.
    EXPECT_EQ(reader.LoadPosition(), 65536);
    EXPECT_EQ(reader.End(), 70000);
    reader.SkipBytes(65533);
    // Cursor 0 and a load position of 70000 after the skip show the window restarted at byte 65533
    // and now holds the rest of the data.
    EXPECT_EQ(reader.Cursor(), 0);
    EXPECT_EQ(reader.LoadPosition(), 70000);
    EXPECT_EQ(reader.End(), 70000);
    EXPECT_EQ(reader.GetBits(8), Pattern(1, 65533)[0]);
    // The byte just taken is used up: the next field starts after it.
    EXPECT_EQ(reader.GetBits(16), (Pattern(2, 65534)[0] << 8) | Pattern(2, 65534)[1]);
    // Skipping past the window skips bytes that were never loaded.
    memory_file_stream big(Pattern(300000));
    BitReader skipper(&big);
    skipper.SkipBytes(200000);
    EXPECT_EQ(skipper.GetPosition(), 200000);
    EXPECT_EQ(skipper.GetBits(8), Pattern(1, 200000)[0]);
    // After the 8-bit field the cursor is still on byte 200000, so it counts among the 100000
    // remaining.
    EXPECT_EQ(skipper.Remaining(), 100000);
}

TEST(BitReaderTest, FailedRefillEndsTheDataWhereTheGoodBytesEnd) {
    memory_file_stream stream(Pattern(200000));
    BitReader reader(&stream);
    // The error is set after the first window was loaded, so only the reload on the skip fails.
    stream.read_error = -16053;
    reader.SkipBytes(65533);
    EXPECT_EQ(reader.Status(), -16053);
    // End stops where the good bytes stop, so bytes 65533 to 65535 can still be read.
    EXPECT_EQ(reader.End(), 65536);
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
    // Bytes are drawn from 1 to 255, so no zero occurs except where planted.
    for (auto& byte : bytes) byte = static_cast<uint8_t>(random() % 255 + 1);
    // Plants at 65533, 65534 and 65535 overwrite each other, leaving zeros at 65533 to 65536 and a
    // single prefix at 65535; 131069 and 131070 likewise leave one at 131070. The expected
    // positions are therefore found by scanning the final bytes, not taken from this list.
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
        // Skipping one byte moves past the prefix's first zero, so the same prefix is not found
        // again.
        reader.SkipBytes(1);
    }
    EXPECT_EQ(found, expected);
    EXPECT_LE(reader.Remaining(), 0);
}

}  // namespace
}  // namespace lumora
