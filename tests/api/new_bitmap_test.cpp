// LM_NewBitmap on bitmaps made in memory: where the rows start, and what is refused.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "api/dib_import.h"
#include "api/export_objects.h"
#include "lumora/lumora.h"
#include "runtime/byte_order.h"
#include "runtime/pixmap.h"

namespace lumora {
namespace {

// A bitmap in memory: an info header of headerSize bytes, `palette` entries, then rows whose
// bytes count up from 1, so that any shift of the start shows.
std::vector<uint8_t> MakeDib(uint32_t headerSize, int32_t width, int32_t height, uint16_t depth,
                             uint32_t clrUsed, uint32_t palette) {
    // Each row is padded to a whole number of 4-byte words. For example, width 4 at depth 24 is 96
    // bits, and (96 + 31) / 32 * 4 gives 12 bytes; width 7 at depth 8 is (56 + 31) / 32 * 4 = 8
    // bytes, which leaves one pad byte per row.
    const uint32_t stride = (static_cast<uint32_t>(width) * depth + 31) / 32 * 4;
    std::vector<uint8_t> dib(headerSize + palette * 4 + stride * static_cast<uint32_t>(height));
    BitmapInfoHeader header;
    header.width = width;
    header.height = height;
    header.bit_count = depth;
    header.clr_used = clrUsed;
    header.Write(std::span<uint8_t, 40>(dib.data(), 40));
    // The bitmap header's first four bytes hold its size, so this replaces what Write put there.
    // With a 108- or 124-byte header, the fields still follow the 40-byte layout and the bytes
    // after it stay zero.
    WriteLittle32(dib.data(), headerSize);
    for (uint32_t i = 0; i < palette; ++i) {
        // Palette entries are four bytes in blue, green, red, reserved order. Green and reserved
        // stay zero, so blue equal to i tells which entry was read.
        dib[headerSize + i * 4] = static_cast<uint8_t>(i);            // blue
        dib[headerSize + i * 4 + 2] = static_cast<uint8_t>(255 - i);  // red
    }
    // The pixel bytes count 1, 2, 3… from the first row, wrapping after 255. A copy that starts
    // its rows at the wrong offset then reads different values.
    for (std::size_t i = headerSize + palette * 4; i < dib.size(); ++i) {
        dib[i] = static_cast<uint8_t>(i - headerSize - palette * 4 + 1);
    }
    return dib;
}

// One header's size, depth and colour count, with the byte offset where its rows should begin.
struct OffsetCase {
    uint32_t headerSize;
    uint16_t depth;
    uint32_t clrUsed;
    std::size_t offset;
};

class PixelOffsetTest : public ::testing::TestWithParam<OffsetCase> {};

TEST_P(PixelOffsetTest, RowsFollowTheHeaderAndThePaletteItHas) {
    const OffsetCase c = GetParam();
    BitmapInfoHeader header;
    header.size = c.headerSize;
    header.bit_count = c.depth;
    header.clr_used = c.clrUsed;
    EXPECT_EQ(DibPixelOffset(header), c.offset);

    // The copy starts its rows there: the first row's first bytes are 1, 2, 3.
    const uint32_t entries = static_cast<uint32_t>((c.offset - c.headerSize) / 4);
    std::vector<uint8_t> dib = MakeDib(c.headerSize, 4, 3, c.depth, c.clrUsed, entries);
    const std::unique_ptr<WinPIPixmap> pixmap = CopyDib(dib.data());
    EXPECT_EQ(pixmap->GetRow(0)[0], 1);
    EXPECT_EQ(pixmap->GetRow(0)[1], 2);
    // Row 2 starting at byte 1 + 2 × stride shows that the copy keeps the stored row order and the
    // padded stride. For example, depth 24 and width 4 give 12-byte rows, so row 2 begins with 25.
    EXPECT_EQ(pixmap->GetRow(2)[0], 1 + 2 * pixmap->GetRowBytes());
    // Only indexed depths are checked for a palette, so the 24-bit case with two colours checks
    // the offset alone.
    if (c.depth <= 8) {
        EXPECT_EQ(pixmap->GetPaletteCount(), entries);
        EXPECT_EQ(pixmap->GetPalette()[entries - 1].blue, entries - 1);
    }
}

// A zero colour count means the full table for the depth: 256 × 4 = 1024 at 8 bits, 2 × 4 = 8 at 1
// bit and 16 × 4 = 64 at 4 bits. A nonzero count sets the size, even at 24 bits, and 32 bits with
// no count has none.
INSTANTIATE_TEST_SUITE_P(
    Offsets, PixelOffsetTest,
    ::testing::Values(OffsetCase{40, 24, 0, 40}, OffsetCase{40, 8, 0, 40 + 1024},
                      OffsetCase{40, 1, 0, 48}, OffsetCase{40, 4, 0, 40 + 64},
                      OffsetCase{40, 8, 3, 40 + 12}, OffsetCase{40, 4, 5, 40 + 20},
                      OffsetCase{40, 24, 2, 48}, OffsetCase{40, 32, 0, 40},
                      OffsetCase{108, 8, 0, 108 + 1024}, OffsetCase{124, 4, 2, 124 + 8},
                      OffsetCase{124, 24, 0, 124}));

// The host's buffer is freed right after the call, and the pixmap still reads correctly, so the
// handle cannot depend on that buffer.
TEST(NewBitmapTest, TheHostMayFreeItsBitmapAtOnce) {
    const std::size_t live = HandleRegistry::Instance().Count();
    auto dib = std::make_unique<std::vector<uint8_t>>(MakeDib(40, 7, 5, 8, 16, 16));
    LM_Bitmap* bitmap = LM_NewBitmap(dib->data());
    ASSERT_NE(bitmap, nullptr);
    dib.reset();
    const auto pixmap = LiveObject<WinPIPixmap>(bitmap);
    ASSERT_NE(pixmap, nullptr);
    EXPECT_EQ(pixmap->GetWidth(), 7u);
    EXPECT_EQ(pixmap->GetHeight(), 5u);
    // The last pixel of the 7 × 5 picture, row 4 and column 6, reads the same through the indexed
    // and the row accessor.
    EXPECT_EQ(pixmap->GetIndex(4, 6), pixmap->GetRow(4)[6]);
    // Making the bitmap adds exactly one registry entry, and disposing it removes that entry.
    EXPECT_EQ(HandleRegistry::Instance().Count(), live + 1);
    LM_DisposeBitmap(bitmap);
    EXPECT_EQ(HandleRegistry::Instance().Count(), live);
}

// A named way to spoil a valid bitmap in place. The name also becomes the test's name.
struct MalformedCase {
    const char* fault;
    void (*spoil)(std::vector<uint8_t>& dib);
};

class MalformedBitmapTest : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedBitmapTest, GivesNoHandleAndNoCell) {
    // A valid 4 × 4, 8-bit bitmap with a full 256-entry palette. Each case changes one field of
    // it.
    std::vector<uint8_t> dib = MakeDib(40, 4, 4, 8, 0, 256);
    GetParam().spoil(dib);
    const std::size_t live = HandleRegistry::Instance().Count();
    EXPECT_EQ(LM_NewBitmap(dib.data()), nullptr) << GetParam().fault;
    // A refused bitmap must leave no registry entry behind.
    EXPECT_EQ(HandleRegistry::Instance().Count(), live);
}

// The offsets are those of the 40-byte bitmap info header: width at 4, height at 8, planes at 12,
// bit count at 14, compression at 16 and colours used at 32. A height of 0xFFFFFFFC is −4, which
// marks rows stored top-down.
INSTANTIATE_TEST_SUITE_P(
    Faults, MalformedBitmapTest,
    ::testing::Values(
        MalformedCase{"core header size 12", [](auto& d) { WriteLittle32(d.data(), 12); }},
        MalformedCase{"header size 64", [](auto& d) { WriteLittle32(d.data(), 64); }},
        MalformedCase{"zero width", [](auto& d) { WriteLittle32(d.data() + 4, 0); }},
        MalformedCase{"negative width", [](auto& d) { WriteLittle32(d.data() + 4, 0xFFFFFFFF); }},
        MalformedCase{"top-down rows", [](auto& d) { WriteLittle32(d.data() + 8, 0xFFFFFFFC); }},
        MalformedCase{"two planes", [](auto& d) { WriteLittle16(d.data() + 12, 2); }},
        MalformedCase{"depth 0", [](auto& d) { WriteLittle16(d.data() + 14, 0); }},
        MalformedCase{"depth 7", [](auto& d) { WriteLittle16(d.data() + 14, 7); }},
        MalformedCase{"run-length compressed", [](auto& d) { WriteLittle32(d.data() + 16, 1); }},
        MalformedCase{"palette beyond the depth",
                      [](auto& d) { WriteLittle32(d.data() + 32, 257); }},
        MalformedCase{"huge picture",
                      [](auto& d) {
                          // Both sides at 0x7FFFFFFF give a pixel count far beyond what can be
                          // allocated.
                          WriteLittle32(d.data() + 4, 0x7FFFFFFF);
                          WriteLittle32(d.data() + 8, 0x7FFFFFFF);
                      }}),
    [](const ::testing::TestParamInfo<MalformedCase>& info) {
        std::string name;
        // Test names may hold only letters, digits and underscores. For example, "core header size
        // 12" becomes core_header_size_12.
        for (const char* c = info.param.fault; *c; ++c) name += std::isalnum(*c) ? *c : '_';
        return name;
    });

TEST(NewBitmapTest, NullGivesNoHandle) {
    EXPECT_EQ(LM_NewBitmap(nullptr), nullptr);
}

}  // namespace
}  // namespace lumora
