/*
 * Checks the subpicture run-length coder against exact bytes for single lines, against the
 * interlaced order of lines and their offsets, for equal output from pixmaps of 1, 4 and 8 bits
 * and from pixmaps read one pixel at a time, for overflow of a short buffer, and for empty, locked
 * pictures. It also checks round trips through the decoder, both from a byte vector and from a
 * stream. Encode wraps EncodeSubpictureRLE with a buffer of fixed capacity and trims it to the
 * count reported, so each test compares only coded bytes. Line builds one row from (count, value)
 * runs.
 */
#include "subpicture_codec/subpicture_rle.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "subpicture_test_support.h"

namespace lumora {
namespace {

using testing::NoisyPicture;
using testing::PixmapOf;

// The coded bytes trimmed to the reported count, and the start offset of each picture line as the
// coder fills them in.
struct Coded {
    std::vector<Byte> bytes;
    std::vector<std::int32_t> offsets;
};

// The buffer starts zeroed at capacity bytes. The overflow test passes a smaller capacity to find
// the exact size that still fits.
Coded Encode(PIPixmap& pixmap, std::size_t capacity = 64000) {
    std::vector<Byte> buffer(capacity);
    std::int32_t count = 0;
    Coded coded;
    // count starts at 0 here. The empty-picture test shows the coder adds to the count it is given
    // (5 becomes 7), so a nonzero start would shift the trim below.
    EncodeSubpictureRLE(pixmap, buffer, count, coded.offsets);
    // Only the first count bytes are coded output; the rest of the capacity is dropped.
    buffer.resize(static_cast<std::size_t>(count));
    coded.bytes = buffer;
    return coded;
}

// Repeats each value count times in order, so {{300, 1}, {1, 2}} gives a row of 301 pixels.
std::vector<Byte> Line(std::initializer_list<std::pair<std::size_t, Byte>> runs) {
    std::vector<Byte> line;
    for (const auto& [count, value] : runs) line.insert(line.end(), count, value);
    return line;
}

// Each case is a one-line pixmap exactly as wide as its line, so the expected bytes are that
// line's codes alone. The case of indices 1 and 5 expects runs to break on the full index even
// though both code as value 1 (5 & 3 = 1).
TEST(SubpictureRLE, LinesAreCodedWithTheShortestCodeOfEachRun) {
    struct Case {
        const char* what;
        std::vector<Byte> line;
        std::vector<Byte> expected;
    } cases[] = {
        {"a whole line of one colour is one rest-of-line code", Line({{720, 2}}), {0x00, 0x02}},
        {"300 equal pixels: 255, then 45, then the odd one",
         Line({{300, 1}, {1, 2}}),
         {0x03, 0xFD, 0x0B, 0x56}},
        {"255 at the line's end keep their length", Line({{1, 0}, {255, 3}}), {0x40, 0x3F, 0xF0}},
        {"256 at the line's end are the rest of the line",
         Line({{1, 0}, {256, 3}}),
         {0x40, 0x00, 0x30}},
        {"a 4-bit line is padded with a zero nibble", Line({{1, 1}}), {0x50}},
        {"an 8-bit line has no padding", Line({{1, 1}, {2, 2}}), {0x5A}},
        {"lengths 4, 16 and 64 open the longer codes",
         Line({{4, 1}, {16, 2}, {64, 3}}),
         {0x11, 0x04, 0x20, 0x10, 0x30}},
        {"indices 1 and 5 are both value 1 but two runs", Line({{1, 1}, {1, 5}}), {0x55}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The pixmap width is the line length, so no pixel lies past the coded run.
        WinPIPixmap pixmap = PixmapOf(static_cast<std::uint32_t>(c.line.size()), {c.line});
        const Coded coded = Encode(pixmap);
        EXPECT_EQ(coded.bytes, c.expected);
        // Offsets count from 4, the size of the header that the decoding tests put before the
        // coded bytes, so a lone line starts at 4.
        EXPECT_EQ(coded.offsets, std::vector<std::int32_t>{4});
    }
}

TEST(SubpictureRLE, TopFieldLinesComeFirst) {
    WinPIPixmap pixmap = PixmapOf(1, {{0}, {1}, {2}, {3}, {0}});
    const Coded coded = Encode(pixmap);
    EXPECT_EQ(coded.bytes, (std::vector<Byte>{0x40, 0x60, 0x40, 0x50, 0x70}));
    EXPECT_EQ(coded.offsets, (std::vector<std::int32_t>{4, 7, 5, 8, 6}));
}

// A 1-bit or 4-bit pixmap must code like an 8-bit copy of the same indices. The mask (1u << depth)
// - 1 keeps 0..1 or 0..15, and NoisyPicture uses only 0..3. So the 4-bit copy equals the
// reference, while the 1-bit copy loses its high bit.
TEST(SubpictureRLE, RowsOfEveryIndexedDepthCodeAlike) {
    WinPIPixmap reference = NoisyPicture(333, 9, 7);
    const Coded expected = Encode(reference);
    for (std::uint16_t depth : {1, 4}) {
        SCOPED_TRACE(depth);
        WinPIPixmap pixmap(333, 9, depth);
        for (std::int16_t y = 0; y < 9; ++y)
            for (std::int16_t x = 0; x < 333; ++x)
                pixmap.SetIndex(y, x,
                                static_cast<Byte>(reference.GetIndex(y, x) & ((1u << depth) - 1)));
        // An 8-bit copy of the narrowed indices, so the comparison tests only how each depth's
        // rows are read.
        WinPIPixmap narrowed(333, 9, 8);
        for (std::int16_t y = 0; y < 9; ++y)
            for (std::int16_t x = 0; x < 333; ++x) narrowed.SetIndex(y, x, pixmap.GetIndex(y, x));
        EXPECT_EQ(Encode(pixmap).bytes, Encode(narrowed).bytes);
    }

    // A pixmap whose rows cannot be read whole is read a pixel at a time.
    struct PixelByPixel : WinPIPixmap {
        using WinPIPixmap::WinPIPixmap;
        std::uint32_t GetRowBytes() const override { return 0; }
    } slow(333, 9, 8);
    for (std::int16_t y = 0; y < 9; ++y)
        for (std::int16_t x = 0; x < 333; ++x) slow.SetIndex(y, x, reference.GetIndex(y, x));
    // The pixel-by-pixel path must give the same bytes as the 8-bit reference read by rows.
    EXPECT_EQ(Encode(slow).bytes, expected.bytes);
}

// needed is the exact coded size and must fit. One byte less must throw range_error with this
// message and leave every byte past the span untouched.
TEST(SubpictureRLE, AFullBufferOverflowsWithoutWritingPastIt) {
    WinPIPixmap pixmap = NoisyPicture(720, 16, 3);
    const std::size_t needed = Encode(pixmap).bytes.size();
    EXPECT_NO_THROW(Encode(pixmap, needed));

    // Eight guard bytes of 0xAA beyond needed show any write past the span.
    std::vector<Byte> buffer(needed + 8, 0xAA);
    std::int32_t count = 0;
    std::vector<std::int32_t> offsets;
    try {
        // The span ends at needed - 1, so the last coded byte has no room.
        EncodeSubpictureRLE(pixmap, std::span<Byte>(buffer.data(), needed - 1), count, offsets);
        FAIL() << "no overflow";
    } catch (const std::range_error& error) {
        EXPECT_STREQ(error.what(), "Subpicture encode buffer overflow.");
    }
    // The check starts at needed - 1, the first byte outside the span.
    for (std::size_t i = needed - 1; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], 0xAA) << i;
}

// GetHeight is overridden so the same object can report two lines and then none. Two lines lock
// and unlock once and add their bytes to the given count (5 to 7).
TEST(SubpictureRLE, AnEmptyPictureWritesNothingAndLocksAsAsked) {
    struct Counting : WinPIPixmap {
        using WinPIPixmap::WinPIPixmap;
        std::uint32_t height = 2;
        int locks = 0, unlocks = 0;
        std::uint32_t GetHeight() const override { return height; }
        bool NeedsLock() const override { return true; }
        void LockPixels() override { ++locks; }
        void UnlockPixels() override { ++unlocks; }
    } pixmap(4, 2, 8);
    std::vector<Byte> buffer(16, 0xAA);
    std::int32_t count = 5;
    std::vector<std::int32_t> offsets{9, 9, 9};
    EncodeSubpictureRLE(pixmap, buffer, count, offsets);
    EXPECT_EQ(count, 7);
    EXPECT_EQ(pixmap.locks, 1);
    EXPECT_EQ(pixmap.unlocks, 1);

    // With no lines the coder writes nothing, empties the three stale offsets and does not lock
    // again.
    pixmap.height = 0;
    count = 0;
    EncodeSubpictureRLE(pixmap, buffer, count, offsets);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(offsets.empty());
    EXPECT_EQ(pixmap.locks, 1);
}

TEST(SubpictureRLE, DecodingGivesBackThePicture) {
    // Alternating pixels make a 720-pixel line 360 bytes long, twice the old decoder's window.
    WinPIPixmap alternating(720, 4, 8);
    for (std::int16_t y = 0; y < 4; ++y)
        for (std::int16_t x = 0; x < 720; ++x)
            alternating.SetIndex(y, x, static_cast<Byte>(x % 2 + y));
    WinPIPixmap noisy = NoisyPicture(720, 480, 11);
    for (WinPIPixmap* source : {&alternating, &noisy}) {
        const Coded coded = Encode(*source);
        // Four zero header bytes go first; the vector form decodes with its size fields left at
        // zero.
        std::vector<Byte> unit{0, 0, 0, 0};
        unit.insert(unit.end(), coded.bytes.begin(), coded.bytes.end());
        WinPIPixmap decoded(source->GetWidth(), source->GetHeight(), 8);
        DecodeSubpictureRLE(decoded, unit);
        for (std::int16_t y = 0; y < static_cast<std::int16_t>(source->GetHeight()); ++y)
            for (std::int16_t x = 0; x < static_cast<std::int16_t>(source->GetWidth()); ++x)
                ASSERT_EQ(decoded.GetIndex(y, x), source->GetIndex(y, x) & 3) << y << ", " << x;
    }
}

// Dropping the last three coded bytes, or a unit of two bytes, must throw runtime_error while
// decoding.
TEST(SubpictureRLE, ACutUnitIsRefusedWhileDecoding) {
    WinPIPixmap source = NoisyPicture(64, 8, 5);
    const Coded coded = Encode(source);
    std::vector<Byte> unit{0, 0, 0, 0};
    unit.insert(unit.end(), coded.bytes.begin(), coded.bytes.end() - 3);
    WinPIPixmap decoded(64, 8, 8);
    EXPECT_THROW(DecodeSubpictureRLE(decoded, unit), std::runtime_error);
    EXPECT_THROW(DecodeSubpictureRLE(decoded, std::vector<Byte>{0, 0}), std::runtime_error);

    // Read from a stream, the unit is as long as its size field says.
    unit[0] = static_cast<Byte>(unit.size() >> 8);
    unit[1] = static_cast<Byte>(unit.size());
    MemorySource shortSource(std::span<const Byte>(unit.data(), unit.size() - 1));
    EXPECT_THROW(DecodeSubpictureRLE(decoded, shortSource), std::runtime_error);
    // Read as the same big-endian size field, tiny's first two bytes give 2, fewer than the four
    // bytes it holds.
    const std::vector<Byte> tiny{0, 2, 0, 4};
    MemorySource tinySource(tiny);
    EXPECT_THROW(DecodeSubpictureRLE(decoded, tinySource), std::runtime_error);
}

// The size field bounds the read, so the decoder stops before the extra 0x99.
TEST(SubpictureRLE, AUnitIsDecodedFromAStream) {
    WinPIPixmap source = NoisyPicture(64, 8, 9);
    const Coded coded = Encode(source);
    std::vector<Byte> unit{0, 0, 0, 0};
    unit.insert(unit.end(), coded.bytes.begin(), coded.bytes.end());
    unit[0] = static_cast<Byte>(unit.size() >> 8);
    unit[1] = static_cast<Byte>(unit.size());
    unit.push_back(0x99);  // the next unit's first byte stays unread
    MemorySource stream(unit);
    WinPIPixmap decoded(64, 8, 8);
    DecodeSubpictureRLE(decoded, stream);
    EXPECT_EQ(stream.Remaining(), 1u);
    for (std::int16_t y = 0; y < 8; ++y)
        for (std::int16_t x = 0; x < 64; ++x)
            ASSERT_EQ(decoded.GetIndex(y, x), source.GetIndex(y, x));
}

}  // namespace
}  // namespace lumora
