/*
 * Checks a pixmap built over host bitmap data: row padding and image size per depth, reading and
 * writing palette indices at 1, 4 and 8 bits, how many palette entries are copied, colour bytes
 * read through the palette or straight from the pixel, the refusal of malformed input or
 * impossible access with kBadBitmapError, blank pixmaps from each NewPixmap form, and the raster
 * operation picked for each drawing mode. MakeInfo builds the header-plus-palette bytes that the
 * constructor tests pass in together with separate pixel bytes.
 */
#include "runtime/pixmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "runtime/errors.h"

namespace lumora {
namespace {

// A host bitmap: header followed by `palette_entries` entries (entry i = {i, i+1, i+2, 0}).
std::vector<uint8_t> MakeInfo(int32_t width, int32_t height, uint16_t depth, uint32_t clr_used,
                              uint32_t palette_entries) {
    // The 40-byte header is written first; palette entries follow it at 4 bytes each, so entry i
    // starts at byte 40 + 4 * i.
    BitmapInfoHeader header;
    header.width = width;
    header.height = height;
    header.bit_count = depth;
    header.clr_used = clr_used;
    std::vector<uint8_t> info(40 + palette_entries * 4);
    header.Write(std::span<uint8_t, 40>(info.data(), 40));
    for (uint32_t i = 0; i < palette_entries; ++i) {
        // The bytes are blue, green, red, then zero, as the colour tests show: entry 9 reads back
        // as blue 9, green 10 and red 11.
        info[40 + i * 4] = static_cast<uint8_t>(i);
        info[41 + i * 4] = static_cast<uint8_t>(i + 1);
        info[42 + i * 4] = static_cast<uint8_t>(i + 2);
    }
    return info;
}

// Rows are padded to whole 4-byte groups. For example, 9 pixels at 1 bit need 2 bytes, which pad
// to 4, and 3 pixels at 24 bits need 9 bytes, which pad to 12.
TEST(Pixmap, RowAndImageSizes) {
    struct Case {
        uint32_t width, height;
        uint16_t depth;
        uint32_t row_bytes, image_size;
    } cases[] = {
        {720, 480, 8, 720, 345600},
        {720, 480, 24, 2160, 1036800},
        {3, 2, 24, 12, 24},
        {720, 480, 4, 360, 172800},
        {5, 2, 4, 4, 8},  // 3 bytes of pixels padded to 4
        {9, 1, 1, 4, 4},
        {2, 1, 32, 8, 8},
    };
    for (const Case& c : cases) {
        WinPIPixmap pixmap(c.width, c.height, c.depth);
        EXPECT_EQ(pixmap.GetRowBytes(), c.row_bytes) << c.width << "x" << c.depth;
        EXPECT_EQ(pixmap.GetImageSize(), c.image_size) << c.width << "x" << c.depth;
        EXPECT_EQ(pixmap.GetHeader().size_image, c.image_size);
        // Taking 1 % height picks row 0 when the image has a single row, so the row stays in range
        // and row 1 is checked only where it exists.
        EXPECT_EQ(pixmap.GetRow(1 % c.height) - pixmap.GetPixelBase(),
                  static_cast<long>((1 % c.height) * c.row_bytes));
    }
}

TEST(Pixmap, FourBitIndicesAreNibbles) {
    WinPIPixmap pixmap(4, 2, 4);
    // At 4 bits, the high nibble is the first column, so 0x5A holds index 5 in column 0 and index
    // 10 in column 1.
    pixmap.GetRow(1)[0] = 0x5A;
    EXPECT_EQ(pixmap.GetIndex(1, 0), 5);
    EXPECT_EQ(pixmap.GetIndex(1, 1), 10);
    pixmap.SetIndex(1, 1, 3);
    EXPECT_EQ(pixmap.GetRow(1)[0], 0x53);
    pixmap.SetIndex(1, 0, 0xFC);  // only the nibble is kept
    EXPECT_EQ(pixmap.GetRow(1)[0], 0xC3);
    // Row 0 was never written, so a fresh pixmap reads as zeros and writes to row 1 leave it
    // alone.
    EXPECT_EQ(pixmap.GetRow(0)[0], 0);
}

TEST(Pixmap, OneAndEightBitIndices) {
    WinPIPixmap mono(10, 1, 1);
    mono.SetIndex(0, 0, 1);
    mono.SetIndex(0, 9, 1);
    // At 1 bit, column 0 is the top bit of byte 0, and column 9 is the second-highest bit of byte
    // 1.
    EXPECT_EQ(mono.GetRow(0)[0], 0x80);
    EXPECT_EQ(mono.GetRow(0)[1], 0x40);
    EXPECT_EQ(mono.GetIndex(0, 9), 1);
    EXPECT_EQ(mono.GetIndex(0, 8), 0);

    WinPIPixmap bytes(3, 1, 8);
    bytes.SetIndex(0, 2, 200);
    EXPECT_EQ(bytes.GetIndex(0, 2), 200);
}

TEST(Pixmap, PaletteCopyCountsAndCap) {
    struct Case {
        uint16_t depth;
        uint32_t clr_used;
        uint32_t given;
        uint32_t copied;
    } cases[] = {
        {8, 16, 16, 16},      {8, 0, 256, 256},
        {8, 1000, 1000, 256},                     // never more than the palette holds
        {4, 0, 16, 16},       {4, 200, 200, 16},  // never more than the depth can index
    };
    // The expected count is clr_used capped at the palette size, and it falls back to 2^depth when
    // clr_used is 0: 8 bits gives 256 and 4 bits gives 16.
    for (const Case& c : cases) {
        std::vector<uint8_t> info = MakeInfo(2, 2, c.depth, c.clr_used, c.given);
        // Eight bytes cover 2 rows of 4 padded bytes at both 8 and 4 bits.
        std::vector<uint8_t> pixels(8, 1);
        WinPIPixmap pixmap(info, pixels, true);
        EXPECT_EQ(pixmap.GetPaletteCount(), c.copied) << c.depth << "/" << c.clr_used;
        // Entry i has green i + 1, so the last copied entry has green equal to the count copied.
        EXPECT_EQ(pixmap.GetPalette()[c.copied - 1].green, static_cast<uint8_t>(c.copied));
        if (c.copied < 256) {
            // The entry just past the copied ones must still be zero, which shows that no extra
            // entries came across.
            EXPECT_EQ(pixmap.GetPalette()[c.copied].green, 0);
        }
    }
}

TEST(Pixmap, ColourBytesFromPaletteOrPixel) {
    std::vector<uint8_t> info = MakeInfo(2, 1, 8, 0, 256);
    std::vector<uint8_t> pixels = {7, 9, 0, 0};
    WinPIPixmap indexed(info, pixels, true);
    // Pixel (0, 1) holds index 9, so its colour bytes come from palette entry 9.
    EXPECT_EQ(*indexed.BlueByte(0, 1), 9);
    EXPECT_EQ(*indexed.GreenByte(0, 1), 10);
    EXPECT_EQ(*indexed.RedByte(0, 1), 11);

    std::vector<uint8_t> deep_info = MakeInfo(2, 1, 32, 0, 0);
    std::vector<uint8_t> deep_pixels = {1, 2, 3, 4, 5, 6, 7, 8};
    WinPIPixmap deep(deep_info, deep_pixels, false);
    // At 32 bits, the second pixel is bytes 4 to 7, read as blue, green, red and alpha.
    EXPECT_EQ(*deep.BlueByte(0, 1), 5);
    EXPECT_EQ(*deep.RedByte(0, 1), 7);
    EXPECT_EQ(*deep.AlphaByte(0, 1), 8);
    EXPECT_TRUE(deep.IsDeep());
    EXPECT_EQ(deep.GetPixelBase(), deep_pixels.data());  // not copied
    EXPECT_FALSE(deep.NeedsLock());
}

// Returns the code of a BR_X thrown by the call, after checking its domain. It returns 0 when
// nothing is thrown, so a call that succeeds fails the comparison in the loop.
int32_t CodeOf(void (*call)()) {
    try {
        call();
    } catch (const BR_X& error) {
        EXPECT_EQ(error.GetDomain(), kDomainDVD);
        return error.GetCode();
    }
    return 0;
}

// The malformed cases are a header of 39 bytes, a 255-entry palette where 256 are needed, and
// 345599 pixel bytes where 720x480 at 8 bits needs 345600. The access cases ask for an index at a
// direct-colour depth, colour bytes at 16 bits, alpha below 32 bits, a column or row outside the
// image, or row 0 of a zero-width pixmap.
TEST(Pixmap, RefusesMalformedBitmapsAndImpossibleAccess) {
    struct Case {
        const char* name;
        void (*call)();
    } cases[] = {
        {"short header",
         [] { WinPIPixmap(std::vector<uint8_t>(39), std::vector<uint8_t>(64), true); }},
        {"negative height",
         [] { WinPIPixmap(MakeInfo(2, -2, 8, 0, 256), std::vector<uint8_t>(64), true); }},
        {"zero width",
         [] { WinPIPixmap(MakeInfo(0, 2, 8, 0, 256), std::vector<uint8_t>(64), true); }},
        {"depth 7", [] { WinPIPixmap(MakeInfo(2, 2, 7, 0, 0), std::vector<uint8_t>(64), true); }},
        {"palette cut short",
         [] { WinPIPixmap(MakeInfo(2, 2, 8, 0, 255), std::vector<uint8_t>(64), true); }},
        {"rows cut short",
         [] { WinPIPixmap(MakeInfo(720, 480, 8, 16, 16), std::vector<uint8_t>(345599), true); }},
        {"huge", [] { WinPIPixmap(MakeInfo(0x7FFFFFFF, 0x7FFFFFFF, 32, 0, 0), {}, true); }},
        {"index of 24-bit", [] { WinPIPixmap(2, 2, 24).GetIndex(0, 0); }},
        {"set index of 32-bit", [] { WinPIPixmap(2, 2, 32).SetIndex(0, 0, 1); }},
        {"colour of 16-bit", [] { WinPIPixmap(2, 2, 16).RedByte(0, 0); }},
        {"alpha of 24-bit", [] { WinPIPixmap(2, 2, 24).AlphaByte(0, 0); }},
        {"column outside", [] { WinPIPixmap(2, 2, 8).GetIndex(0, 2); }},
        {"row outside", [] { WinPIPixmap(2, 2, 8).GetRow(-1); }},
        {"row of an empty pixmap", [] { WinPIPixmap().NewPixmap()->GetRow(0); }},
        {"new pixmap of depth 7", [] { WinPIPixmap().NewPixmap(2, 2, 7); }},
        {"new pixmap of a huge header",
         [] { WinPIPixmap().NewPixmap(MakeInfo(0x7FFFFFFF, 0x7FFFFFFF, 32, 0, 0)); }},
    };
    for (const Case& c : cases) EXPECT_EQ(CodeOf(c.call), kBadBitmapError) << c.name;
}

TEST(Pixmap, NewPixmapsAreBlankAndTakeTheSizeTheyAreGiven) {
    // The maker's own pixels are 0x55, so the zero counts below show that made pixmaps start blank
    // and share nothing with their maker.
    const WinPIPixmap maker(MakeInfo(3, 2, 8, 0, 256), std::vector<uint8_t>(8, 0x55), true);
    BitmapInfoHeader header;
    header.width = 5;
    header.height = 4;
    header.bit_count = 24;
    const std::vector<uint8_t> info = MakeInfo(2, 2, 8, 4, 4);
    // The four forms take explicit dimensions, another pixmap, a bare header, and header bytes
    // with a palette, in that order.
    const std::unique_ptr<PIPixmap> made[] = {
        maker.NewPixmap(7, 6, 32),
        maker.NewPixmap(maker),
        maker.NewPixmap(header),
        maker.NewPixmap(info),
    };
    const uint32_t expected[][3] = {{7, 6, 32}, {3, 2, 8}, {5, 4, 24}, {2, 2, 8}};
    for (std::size_t i = 0; i < std::size(made); ++i) {
        EXPECT_EQ(made[i]->GetWidth(), expected[i][0]) << i;
        EXPECT_EQ(made[i]->GetHeight(), expected[i][1]) << i;
        EXPECT_EQ(made[i]->GetDepth(), expected[i][2]) << i;
        const uint8_t* pixels = made[i]->GetPixelBase();
        // Every byte of the image must be zero.
        EXPECT_EQ(std::count(pixels, pixels + made[i]->GetImageSize(), 0),
                  static_cast<std::ptrdiff_t>(made[i]->GetImageSize()))
            << i;
    }
    EXPECT_EQ(*made[3]->GreenByte(0, 0), 1);  // the palette came with the header
    // With no arguments, NewPixmap gives an empty pixmap of width 0.
    EXPECT_EQ(maker.NewPixmap()->GetWidth(), 0u);
}

TEST(Pixmap, DrawingModesNameTheirRasterOperations) {
    const WinPIPixmap pixmap;
    const std::pair<int16_t, uint32_t> modes[] = {{0, 0xCC0020}, {1, 0xEE0086}, {2, 0xCC0020},
                                                  {3, 0x330008}, {4, 0xFB0A09}, {5, 0xCC0020}};
    // Modes 0, 2 and 5 all give the same operation.
    for (const auto& [mode, operation] : modes) EXPECT_EQ(pixmap.RasterOp(mode), operation) << mode;
}

TEST(Pixmap, CompressedOrMultiPlaneHeadersAreRefused) {
    for (int field : {12, 16}) {  // planes, compression
        std::vector<uint8_t> info = MakeInfo(2, 2, 8, 0, 256);
        // Offsets 12 and 16 in the header hold two-byte and four-byte fields, so a value of 2
        // makes the field non-default.
        info[field] = 2;
        EXPECT_THROW(WinPIPixmap(info, std::vector<uint8_t>(8), true), BR_X) << field;
    }
}

}  // namespace
}  // namespace lumora
