// The timed effects: wipes, scroll, colour change and move.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "subpicture_codec/meta_assembler.h"
#include "subpicture_test_support.h"

namespace lumora {
namespace {

using testing::Compiled;

std::vector<std::int32_t> Offsets(std::size_t lines, std::int32_t base = 100000) {
    std::vector<std::int32_t> offsets(lines);
    for (std::size_t i = 0; i < lines; ++i) offsets[i] = base + 10 * static_cast<std::int32_t>(i);
    return offsets;
}

// Renders every sequence the assembler holds, the same text the compile checks use.
std::string Text(MetaAssembler& assembler) {
    std::ostringstream text;
    assembler.WriteSequences(text);
    return text.str();
}

// One expected sequence: the start time on CMD_START, the commands, then CMD_END, each on its own
// line.
std::string Step(std::int32_t start, const std::string& commands) {
    return "CMD_START " + std::to_string(start) + "\n" + commands + "CMD_END\n";
}

// Expected CHG_COLCON line for rows first to last with one column boundary; the colour numbers are
// fixed, and showing picks 15, 15, 15, 0 over all zeros for the four values that follow them, so a
// case can state which side of the boundary is revealed.
std::string Change(int first, int last, int column, bool showing) {
    return "CHG_COLCON (<" + std::to_string(first) + ", 1, " + std::to_string(last) + "> [{" +
           std::to_string(column) + ", 2, 1, 3, 0" +
           (showing ? ", 15, 15, 15, 0}], <0, 0, 0>)\n" : ", 0, 0, 0, 0}], <0, 0, 0>)\n");
}

// Expected SET_DSPXA for an image top line: the table values of that line and the next, by the
// same formula as Offsets, so Address(19) gives (100190, 100200).
std::string Address(std::int32_t line, std::int32_t base = 100000) {
    return "SET_DSPXA (" + std::to_string(base + 10 * line) + ", " +
           std::to_string(base + 10 * (line + 1)) + ")\n";
}

// Expected SET_DAREA, written in the order left, right, top, bottom.
std::string Area(int left, int right, int top, int bottom) {
    return "SET_DAREA (" + std::to_string(left) + ", " + std::to_string(right) + ", " +
           std::to_string(top) + ", " + std::to_string(bottom) + ")\n";
}

// A 720 x 480 menu showing its whole picture with colours e1 1, e2 2, pattern 3, background 0.
MetaAssembler& Menu(MetaAssembler& assembler) {
    SubpictureDisplayState& s = assembler.State();
    s.areaLeft = 0;
    s.areaRight = 719;
    s.areaTop = 0;
    s.areaBottom = 479;
    s.colorE1 = 1;
    s.colorE2 = 2;
    s.colorPat = 3;
    // Returns the assembler it was given so a caller can chain a further change to the state, as
    // the step-count test does with areaBottom.
    return assembler;
}

// Compiles the written text and expects exactly the byte count the assembler announced, so a wrong
// count fails even when the text matches.
void ExpectCompilesToItsCount(MetaAssembler& assembler) {
    const std::string text = Text(assembler);
    EXPECT_EQ(Compiled(text, 0).size(), static_cast<std::size_t>(assembler.ByteCount())) << text;
}

// Every case wipes from 100 over 50 units in 4 steps across the 720 x 480 menu: starts fall at 100
// + 50 * k / 4 truncated (100, 112, 125, 137, 150), and the boundary moves 720 / 4 = 180 columns
// or 480 / 4 = 120 rows a step, the last row held at 479. Five sequences take 113 bytes; a wipe
// that must set the contrast once more at the end adds a sequence at 151 and 8 bytes, giving 121.
TEST(WipeEffects, TheChangeMovesAcrossThePicture) {
    struct Case {
        const char* what;
        bool in;
        std::int32_t direction;
        std::string text;
        std::int32_t bytes;
        std::int32_t contrast;
    } cases[] = {
        {"WipeIn left to right", true, kLeftToRight,
         "// WipeIn\n" + Step(100, "SET_CONTR (15, 15, 15, 0)\n" + Change(0, 479, 0, false)) +
             Step(112, Change(0, 479, 180, false)) + Step(125, Change(0, 479, 360, false)) +
             Step(137, Change(0, 479, 540, false)) + Step(150, Change(0, 479, 720, false)),
         113, 15},
        {"WipeIn right to left", true, kRightToLeft,
         "// WipeIn\n" + Step(100, "SET_CONTR (0, 0, 0, 0)\n" + Change(0, 479, 720, true)) +
             Step(112, Change(0, 479, 540, true)) + Step(125, Change(0, 479, 360, true)) +
             Step(137, Change(0, 479, 180, true)) + Step(150, Change(0, 479, 0, true)) +
             Step(151, "SET_CONTR (15, 15, 15, 0)\n"),
         121, 15},
        {"WipeOut top to bottom", false, kTopToBottom,
         "// WipeOut\n" + Step(100, "SET_CONTR (0, 0, 0, 0)\n" + Change(0, 0, 720, true)) +
             Step(112, Change(0, 120, 720, true)) + Step(125, Change(0, 240, 720, true)) +
             Step(137, Change(0, 360, 720, true)) + Step(150, Change(0, 479, 720, true)),
         113, 0},
        {"WipeOut left to right closes hidden", false, kLeftToRight,
         "// WipeOut\n" + Step(100, "SET_CONTR (15, 15, 15, 0)\n" + Change(0, 479, 0, false)) +
             Step(112, Change(0, 479, 180, false)) + Step(125, Change(0, 479, 360, false)) +
             Step(137, Change(0, 479, 540, false)) + Step(150, Change(0, 479, 720, false)) +
             Step(151, "SET_CONTR (0, 0, 0, 0)\n"),
         121, 0},
        {"WipeIn bottom to top", true, kBottomToTop,
         "// WipeIn\n" + Step(100, "SET_CONTR (15, 15, 15, 0)\n" + Change(479, 479, 720, false)) +
             Step(112, Change(359, 479, 720, false)) + Step(125, Change(239, 479, 720, false)) +
             Step(137, Change(119, 479, 720, false)) + Step(150, Change(0, 479, 720, false)),
         113, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MetaAssembler assembler(720, 480, true);
        Menu(assembler);
        // The entry sequence starts at the wipe's start, so the first contrast and change land in
        // it rather than in a sequence of their own.
        SPCommand& entry = assembler.NewSequence(100);
        if (c.in) {
            assembler.WipeIn(100, 50, c.direction, 4, {}, entry);
        } else {
            assembler.WipeOut(100, 50, c.direction, 4, {}, entry);
        }
        EXPECT_EQ(Text(assembler), c.text);
        EXPECT_EQ(assembler.ByteCount(), c.bytes);
        // In every case here a wipe in leaves the first emphasis contrast at 15 and a wipe out
        // leaves it at 0, whatever the direction.
        EXPECT_EQ(assembler.State().contrastE1, c.contrast);
        EXPECT_EQ(assembler.State().contrastBack, 0);
        // With the menu area running from row 0 to 479, the last image line comes out as 479.
        EXPECT_EQ(assembler.State().imageSecondLine, 479);
        ExpectCompilesToItsCount(assembler);
    }
}

// Each case expects 25 bytes for the first sequence plus 22 for each further step: 720 columns
// give 180 steps at four columns a step, a limit past the width falls back to that default, 401
// lines give 200, a 50-unit duration caps the count at 50, a negative limit gives 1, and a zero
// duration gives only the first sequence, plus the 8-byte closing sequence for a right-to-left
// wipe in.
TEST(WipeEffects, StepCountsFollowTheSizeTheLimitAndTheDuration) {
    struct Case {
        const char* what;
        std::int32_t direction, maxSteps, duration, bottom;
        std::int32_t bytes;
    } cases[] = {
        {"default horizontal: a step per four columns", kLeftToRight, 0, 1000, 479, 25 + 180 * 22},
        {"a limit over the width takes the default", kLeftToRight, 722, 1000, 479, 25 + 180 * 22},
        {"default vertical over 401 lines", kTopToBottom, 0, 1000, 400, 25 + 200 * 22},
        {"no more steps than units of duration", kTopToBottom, 0, 50, 400, 25 + 50 * 22},
        {"a negative limit gives one step", kLeftToRight, -3, 50, 479, 25 + 22},
        {"duration 0 gives only the first sequence", kLeftToRight, 4, 0, 479, 25},
        {"duration 0 still closes a wipe that needs it", kRightToLeft, 4, 0, 479, 25 + 8},
        {"one image line still makes one step", kTopToBottom, 0, 50, 0, 25 + 22},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MetaAssembler assembler(720, 480, true);
        // Menu's return lets the area's bottom be replaced after the menu defaults are set.
        Menu(assembler).State().areaBottom = c.bottom;
        assembler.WipeIn(0, c.duration, c.direction, c.maxSteps, {}, assembler.NewSequence(0));
        EXPECT_EQ(assembler.ByteCount(), c.bytes);
        ExpectCompilesToItsCount(assembler);
    }
}

// The last image line is the image top plus the area's height less one: 11 + (407 - 7) = 411; with
// the area's bottom at 900 it would be 904 and is held at 600, the picture's height. A direction
// value of 4 is refused with std::runtime_error.
TEST(WipeEffects, TheLastImageLineStopsAtThePicture) {
    MetaAssembler assembler(1000, 600, true);
    SubpictureDisplayState& s = assembler.State();
    s.imageTopLine = 11;
    s.areaTop = 7;
    s.areaBottom = 407;
    assembler.WipeOut(0, 10, kTopToBottom, 1, {}, assembler.NewSequence(0));
    EXPECT_EQ(s.imageSecondLine, 411);
    s.areaBottom = 900;
    assembler.WipeOut(0, 10, kTopToBottom, 1, {}, assembler.NewSequence(0));
    EXPECT_EQ(s.imageSecondLine, 600);
    EXPECT_THROW(assembler.WipeIn(0, 10, 4, 1, {}, assembler.NewSequence(0)), std::runtime_error);
}

// The scroll examples: a 1000 x 600 picture shown in columns 3 to 903.
MetaAssembler& ScrollSetting(MetaAssembler& assembler, int top, int bottom, int imageTop) {
    SubpictureDisplayState& s = assembler.State();
    s.areaLeft = 3;
    s.areaRight = 903;
    s.areaTop = top;
    s.areaBottom = bottom;
    s.imageTopLine = imageTop;
    return assembler;
}

// Scroll takes a start, a duration, a line delta, an area height limit, a step count and the
// offset table; the first step written falls at start + duration / count.
TEST(ScrollEffect, ThePictureMovesThroughTheArea) {
    const std::vector<std::int32_t> table = Offsets(600);
    {
        SCOPED_TRACE("up by 40 in five steps, the area lowered to 200 lines at the first");
        MetaAssembler assembler(1000, 600, true);
        ScrollSetting(assembler, 7, 407, 11);
        // Up by 40 in 5 steps moves the image top 8 lines a step, 11 to 51; the 401-line area (7
        // to 407) is cut to the 200-line limit, bottom 7 + 200 - 1 = 206, in the first step at
        // 1000 + 300 / 5 = 1060.
        assembler.Scroll(1000, 300, 40, 200, 5, table, assembler.NewSequence(1000));
        EXPECT_EQ(Text(assembler), "// Scroll\n" + Step(1060, Area(3, 903, 7, 206) + Address(19)) +
                                       Step(1120, Address(27)) + Step(1180, Address(35)) +
                                       Step(1240, Address(43)) + Step(1300, Address(51)));
        EXPECT_EQ(assembler.ByteCount(), 57);
        EXPECT_EQ(assembler.State().areaBottom, 206);
        EXPECT_EQ(assembler.State().imageTopLine, 51);
    }
    {
        SCOPED_TRACE("down by 30 until the picture's top reaches the area");
        MetaAssembler assembler(1000, 600, true);
        ScrollSetting(assembler, 7, 407, 20);
        // Down by 30 in 3 steps would take the image top 20, 10, 0, -10; it stops at 0, and at the
        // last step the area's top moves down from 7 to 17 instead, by the 10 lines the picture
        // could not travel.
        assembler.Scroll(0, 90, -30, 401, 3, table, assembler.NewSequence(0));
        EXPECT_EQ(Text(assembler), "// Scroll\n" + Step(30, Address(10)) + Step(60, Address(0)) +
                                       Step(90, Area(3, 903, 17, 407) + Address(0)));
        EXPECT_EQ(assembler.ByteCount(), 37);
        EXPECT_EQ(assembler.State().imageTopLine, 0);
    }
    {
        SCOPED_TRACE("up while the area may grow");
        MetaAssembler assembler(1000, 600, true);
        ScrollSetting(assembler, 300, 399, 0);
        assembler.Scroll(0, 40, 40, 300, 4, table, assembler.NewSequence(0));
        EXPECT_EQ(Text(assembler), "// Scroll\n" + Step(10, Area(3, 903, 290, 399) + Address(0)) +
                                       Step(20, Area(3, 903, 270, 399) + Address(0)) +
                                       Step(30, Area(3, 903, 240, 399) + Address(0)) +
                                       Step(40, Area(3, 903, 200, 399) + Address(0)));
    }
}

TEST(ScrollEffect, AddressesAndAreaStayInsideThePictureAndTheScreen) {
    {
        SCOPED_TRACE("an upward scroll to the picture's end uses its last two lines");
        MetaAssembler assembler(1000, 10, true);
        ScrollSetting(assembler, 0, 3, 3);
        assembler.Scroll(0, 30, 40, 4, 3, Offsets(10, 4), assembler.NewSequence(0));
        EXPECT_EQ(Text(assembler), "// Scroll\n" + Step(10, Address(4, 4)) +
                                       Step(20, Address(6, 4)) +
                                       Step(30, Area(3, 903, 0, 1) + Address(8, 4)));
        ExpectCompilesToItsCount(assembler);
    }
    {
        SCOPED_TRACE("a growing area stops at the screen's top line");
        MetaAssembler assembler(1000, 600, true);
        ScrollSetting(assembler, 5, 9, 0);
        // The area of rows 5 to 9 may grow upward by up to 40 lines, but its top is expected to
        // stop at 0.
        assembler.Scroll(0, 40, 40, 100, 2, Offsets(600, 4), assembler.NewSequence(0));
        EXPECT_EQ(assembler.State().areaTop, 0);
        ExpectCompilesToItsCount(assembler);
    }
    {
        SCOPED_TRACE("no duration: no step, the area's height limit still applies at the start");
        MetaAssembler assembler(1000, 600, true);
        ScrollSetting(assembler, 7, 407, 11);
        // With duration 0 only the entry sequence is written, at the start time; it carries the
        // area cut to 200 lines (bottom 206) and leaves the image top at 11.
        assembler.Scroll(0, 0, 40, 200, 5, Offsets(600), assembler.NewSequence(0));
        EXPECT_EQ(Text(assembler), "// Scroll\n" + Step(0, Area(3, 903, 7, 206)));
        EXPECT_EQ(assembler.State().areaBottom, 206);
        EXPECT_EQ(assembler.State().imageTopLine, 11);
        ExpectCompilesToItsCount(assembler);
    }
    for (const int maxHeight : {20, 1, 0, -5}) {
        SCOPED_TRACE("a height limit of " + std::to_string(maxHeight) + " below the area's");
        // A limit under 1 still leaves one line: 20 gives bottom 29, while 1, 0 and -5 all give
        // 10.
        const int bottom = 10 + std::max(maxHeight, 1) - 1;
        for (const int delta : {8, -8}) {
            MetaAssembler assembler(64, 32, true);
            // The area spans 32 lines (10 to 41) of a 32-line picture; an upward scroll starts at
            // the top line and a downward one at 12, so both have room for 8 lines.
            ScrollSetting(assembler, 10, 41, delta > 0 ? 0 : 12);
            assembler.Scroll(0, 90, delta, maxHeight, 2, Offsets(32, 4), assembler.NewSequence(0));
            const std::string text = Text(assembler);
            // The first step shows the lowered area before it moves the picture.
            const std::string first =
                "CMD_START 45\nSET_DAREA (3, 903, 10, " + std::to_string(bottom) + ")\nSET_DSPXA";
            // The search string puts SET_DAREA straight after CMD_START 45 (90 / 2) and before the
            // first SET_DSPXA, so the cut area and the first move share the first step in that
            // order.
            EXPECT_NE(text.find(first), std::string::npos) << text;
            EXPECT_EQ(assembler.State().areaBottom, bottom);
            ExpectCompilesToItsCount(assembler);
        }
    }
}

// ColorWipe over the 400 columns 100 to 499 in 4 steps moves the boundary 100 columns a step, 100
// to 500, on the same start times as the wipes; it writes no contrast command, so five 22-byte
// sequences make 110 bytes and contrastE1 stays 0.
TEST(ColourAndMoveEffects, ColorWipeSweepsTheArea) {
    MetaAssembler assembler(720, 480, true);
    Menu(assembler).State().areaLeft = 100;
    assembler.State().areaRight = 499;
    assembler.ColorWipe(100, 50, kRightToLeft, 4, {}, assembler.NewSequence(100));
    EXPECT_EQ(Text(assembler),
              "// ChangeColor\n" + Step(100, Change(0, 480, 100, true)) +
                  Step(112, Change(0, 480, 200, true)) + Step(125, Change(0, 480, 300, true)) +
                  Step(137, Change(0, 480, 400, true)) + Step(150, Change(0, 480, 500, true)));
    EXPECT_EQ(assembler.ByteCount(), 110);
    EXPECT_EQ(assembler.State().contrastE1, 0);

    MetaAssembler narrow(720, 480, true);
    Menu(narrow).State().areaRight = 2;
    // A 3-column area with no step limit still yields one sequence of 22 bytes.
    narrow.ColorWipe(0, 50, kLeftToRight, 0, {}, narrow.NewSequence(0));
    EXPECT_EQ(narrow.ByteCount(), 22);
}

// The 400 x 200 area at (100, 50) moves to (200, 100) over 50 units and keeps its size; the step
// at 102 shows it 4 columns right and 2 lines down (104 to 503, 52 to 251), and the last step at
// 150 puts it on the target.
TEST(ColourAndMoveEffects, MoveImageToStepsTheAreaToItsTarget) {
    MetaAssembler assembler(720, 480, true);
    SubpictureDisplayState& s = assembler.State();
    s.areaLeft = 100;
    s.areaRight = 499;
    s.areaTop = 50;
    s.areaBottom = 249;
    assembler.MoveImageTo(100, 50, 200, 100, 0, assembler.NewSequence(100));
    const std::string text = Text(assembler);
    // The first sequence follows the label directly, so the sixteenth character is the C of
    // CMD_START.
    EXPECT_EQ(text.substr(0, 16), "// MoveImageTo\n" + std::string("C"));
    EXPECT_NE(text.find(Step(102, Area(104, 503, 52, 251))), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - Step(150, Area(200, 599, 100, 299)).size()),
              Step(150, Area(200, 599, 100, 299)));
    EXPECT_EQ(assembler.ByteCount(), 300);
    EXPECT_EQ(s.areaLeft, 200);
    EXPECT_EQ(s.areaBottom, 299);
    ExpectCompilesToItsCount(assembler);

    MetaAssembler still(720, 480, true);
    still.State().areaLeft = 10;
    // A move from left 10 to left 13, top 1 writes only the label and no sequence, and the area's
    // left stays 10.
    still.MoveImageTo(0, 50, 13, 1, 0, still.NewSequence(0));
    EXPECT_EQ(Text(still), "// MoveImageTo\n");
    EXPECT_EQ(still.State().areaLeft, 10);
}

}  // namespace
}  // namespace lumora
