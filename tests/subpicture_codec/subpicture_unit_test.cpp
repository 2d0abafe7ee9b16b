/*
 * Tests how a subpicture unit is assembled: the header and pad around the coded pixels and command
 * table, the compiled table inside an encoded unit, and the limits at which encoding is refused.
 * ShowWholePicture writes one entry at time 0 that sets colours, a display area covering the
 * picture, the image offset and display on. CodeOf runs EncodeSubpictureUnit and returns the code
 * of any BR_X it throws, expecting the DVD domain, or 0 when it succeeds.
 */
#include "subpicture_codec/subpicture_unit.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "runtime/errors.h"
#include "subpicture_test_support.h"

namespace lumora {
namespace {

using testing::DiagnosticsCapture;
using testing::MetaCommands;

// The area runs from 0 to width - 1 and height - 1 because its edges are inclusive pixel
// positions.
void ShowWholePicture(MetaCommands& commands, int width, int height) {
    AVTreeArray* data = commands.Entry(0.0);
    MetaCommands::Add(data, "SetColor", {{"e1", 1}, {"e2", 2}, {"pat", 3}, {"back", 0}});
    MetaCommands::Add(data, "SetDisplayArea",
                      {{"left", 0}, {"top", 0}, {"right", width - 1}, {"bottom", height - 1}});
    MetaCommands::Add(data, "SetImageOffset", {{"topLine", 0}});
    MetaCommands::Add(data, "SetDisplayOn")->AddBoolC("forced", false);
}

// No two neighbours match, so every run has length 1. A 720-pixel line codes to 360 bytes, the
// longest a line gets.
WinPIPixmap Alternating(std::uint32_t width, std::uint32_t height) {
    WinPIPixmap pixmap(width, height, 8);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
            pixmap.SetIndex(static_cast<std::int16_t>(y), static_cast<std::int16_t>(x),
                            static_cast<Byte>(x % 2));
    return pixmap;
}

// A thrown error from another domain fails the EXPECT but still returns its code.
std::int32_t CodeOf(WinPIPixmap& picture, const MetaCommands& commands) {
    try {
        EncodeSubpictureUnit(picture, commands.Tree(), true);
    } catch (const BR_X& error) {
        EXPECT_EQ(error.GetDomain(), kDomainDVD);
        return error.GetCode();
    }
    return 0;
}

// Bytes 0-1 hold the unit size and bytes 2-3 the table offset, 4 + 900 = 904. The odd total of
// 1001 gets one 0xFF pad byte to 1002, while 96 table bytes give an even 1000 with no pad.
TEST(SubpictureUnit, HeaderPixelsTableAndPad) {
    const std::vector<Byte> pixels(900, 0x11);
    const std::vector<Byte> table(97, 0x22);  // 4 + 900 + 97 = 1001
    const std::vector<Byte> unit = AssembleSubpictureUnit(pixels, table);
    ASSERT_EQ(unit.size(), 1002u);
    EXPECT_EQ(unit[0] << 8 | unit[1], 1002);
    EXPECT_EQ(unit[2] << 8 | unit[3], 904);
    EXPECT_EQ(unit[4], 0x11);
    EXPECT_EQ(unit[904], 0x22);
    EXPECT_EQ(unit.back(), 0xFF);
    EXPECT_EQ(AssembleSubpictureUnit(pixels, std::vector<Byte>(96, 0x22)).size(), 1000u);
}

TEST(SubpictureUnit, AnEncodedUnitHoldsItsCompiledTable) {
    WinPIPixmap picture(16, 4, 8);
    MetaCommands commands;
    ShowWholePicture(commands, 16, 4);
    MetaCommands::Add(commands.Entry(1.0), "SetDisplayOff");
    const std::vector<Byte> unit = EncodeSubpictureUnit(picture, commands.Tree(), true);
    // Four lines of one colour take two bytes each; the table follows at 12.
    // 4 + 8 + 21 + 6 = 39 bytes, padded to 40.
    ASSERT_EQ(unit.size(), 40u);
    EXPECT_EQ(unit[0] << 8 | unit[1], 40);
    EXPECT_EQ(unit[2] << 8 | unit[3], 12);
    EXPECT_EQ(std::vector<Byte>(unit.begin() + 12, unit.begin() + 16),
              (std::vector<Byte>{0x00, 0x00, 0x00, 33}));
    EXPECT_EQ(std::vector<Byte>(unit.end() - 7, unit.end()),
              (std::vector<Byte>{0x00, 87, 0x00, 33, 0x02, 0xFF, 0xFF}));
}

// Every refusal below reports kSubpictureTableOverflow, including a script that fails to compile
// and an assembler error.
TEST(SubpictureUnit, UnitsTheFormatCannotHoldAreRefused) {
    {
        SCOPED_TRACE("more than 26610 bytes of commands");
        WinPIPixmap picture(720, 2, 8);
        MetaCommands commands;
        ShowWholePicture(commands, 720, 2);
        // Seven timed wipe entries make the command table longer than the unit can hold.
        for (int i = 0; i < 7; ++i) {
            AVTree* wipe = MetaCommands::Add(commands.Entry(i * 10.0), "WipeIn");
            wipe->AddDoubleC("duration", 5.0);
            wipe->AddStringC("direction", "LeftToRight");
        }
        EXPECT_EQ(CodeOf(picture, commands), kSubpictureTableOverflow);
    }
    {
        SCOPED_TRACE("a unit over 53220 bytes");
        // 150 lines of 360 bytes make 54000 bytes of pixels, past the 53220-byte unit limit.
        WinPIPixmap picture = Alternating(720, 150);
        MetaCommands commands;
        ShowWholePicture(commands, 720, 150);
        EXPECT_EQ(CodeOf(picture, commands), kSubpictureTableOverflow);
    }
    {
        SCOPED_TRACE("a script that does not compile");
        WinPIPixmap picture(16, 4, 8);
        MetaCommands commands;
        MetaCommands::Add(commands.Entry(0.0), "SetColor",
                          {{"e1", 16}, {"e2", 0}, {"pat", 0}, {"back", 0}});
        DiagnosticsCapture diagnostics;
        EXPECT_EQ(CodeOf(picture, commands), kSubpictureTableOverflow);
        // The compiler's message names the offending value and the line of the generated script.
        EXPECT_EQ(diagnostics.Text(), "SET_COLOR value 16 is outside 0 to 15, near line 4");
    }
    {
        SCOPED_TRACE("an assembler error");
        WinPIPixmap picture(16, 4, 8);
        MetaCommands commands;
        // SetImageOffset without its topLine key is the input that makes assembly fail.
        MetaCommands::Add(commands.Entry(0.0), "SetImageOffset");
        DiagnosticsCapture diagnostics;
        EXPECT_EQ(CodeOf(picture, commands), kSubpictureTableOverflow);
    }
    // 178 lines give 178 × 360 = 64080 bytes and 180 give 64800, both past the coder's 64000-byte
    // buffer.
    for (const std::uint32_t lines : {178u, 180u}) {
        SCOPED_TRACE("pixels past the coder's 64000 bytes: " + std::to_string(lines) + " lines");
        WinPIPixmap tooManyPixels = Alternating(720, lines);
        MetaCommands commands;
        ShowWholePicture(commands, 720, lines);
        EXPECT_EQ(CodeOf(tooManyPixels, commands), kSubpictureTableOverflow);
    }
}

}  // namespace
}  // namespace lumora
