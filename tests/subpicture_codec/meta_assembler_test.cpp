/*
 * Checks MetaAssembler, which turns a timed list of commands into sequence text, a byte count and
 * an error flag. Assemble builds the command tree with MetaCommands, runs the constructor on a 720
 * x 480 picture with a 480-line offset table, and keeps the three results.
 * ExpectCompilesToItsCount then compiles the text and compares its size with the announced count.
 * Other tests call the assembler's state and effect methods directly, for unit conversion and
 * fades. Refused input is expected to set the flag to -1 and write no text at all.
 */
#include "subpicture_codec/meta_assembler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "subpicture_codec/dcsq_compiler.h"
#include "subpicture_test_support.h"

namespace lumora {
namespace {

using testing::Compiled;
using testing::DiagnosticsCapture;
using testing::MetaCommands;

std::vector<std::int32_t> Offsets(std::size_t lines) {
    std::vector<std::int32_t> offsets(lines);
    for (std::size_t i = 0; i < lines; ++i) offsets[i] = static_cast<std::int32_t>(100000 + 10 * i);
    return offsets;
}

// The three results one construction leaves: the written text, the announced byte count and the
// error flag.
struct Assembled {
    std::string text;
    std::int32_t bytes;
    std::int32_t error;
};

// The constructor does all the work; the text lands in the stream it is given.
Assembled Assemble(const MetaCommands& commands, bool ntsc = true) {
    WinPIPixmap picture(720, 480, 8);
    std::ostringstream text;
    const MetaAssembler assembler(commands.Tree(), text, picture, ntsc, Offsets(480));
    return {text.str(), assembler.ByteCount(), assembler.ErrorFlag()};
}

// The announced byte count is what the text compiles to.
void ExpectCompilesToItsCount(const Assembled& assembled) {
    EXPECT_EQ(Compiled(assembled.text, 0).size(), static_cast<std::size_t>(assembled.bytes))
        << assembled.text;
}

// Every command of one entry goes into one sequence at that entry's time, each preceded by a
// comment line naming it; a forced SetDisplayOn writes FSTA_DSP.
TEST(MetaAssembler, TheCommandsOfOneEntryFormOneSequence) {
    MetaCommands commands;
    AVTreeArray* data = commands.Entry(0.0);
    MetaCommands::Add(data, "SetColor", {{"e1", 0}, {"e2", 8}, {"pat", 15}, {"back", 11}});
    MetaCommands::Add(data, "SetContrast", {{"e1", 0}, {"e2", 0}, {"pat", 0}, {"back", 0}});
    MetaCommands::Add(data, "SetDisplayArea",
                      {{"left", 0}, {"top", 2}, {"right", 719}, {"bottom", 478}});
    MetaCommands::Add(data, "SetImageOffset", {{"topLine", 2}});
    MetaCommands::Add(data, "SetDisplayOn")->AddBoolC("forced", true);
    const Assembled assembled = Assemble(commands);
    EXPECT_EQ(
        assembled.text,
        "// SetColor\nCMD_START 0\nSET_COLOR (0, 8, 15, 11)\n// SetContrast\n"
        "SET_CONTR (0, 0, 0, 0)\n// SetDisplayArea\nSET_DAREA (0, 719, 2, 478)\n"
        "// SetImageOffset\nSET_DSPXA (100020, 100030)\n// SetDisplayOn\nFSTA_DSP\nCMD_END\n");
    EXPECT_EQ(assembled.bytes, 24);
    EXPECT_EQ(assembled.error, 0);
}

// The entries are added at 2.0 then 1.0 but written at 87 then 175, in time order.
TEST(MetaAssembler, SequencesAreOrderedByStartTime) {
    MetaCommands commands;
    MetaCommands::Add(commands.Entry(2.0), "SetDisplayOff");
    MetaCommands::Add(commands.Entry(1.0), "SetDisplayOn")->AddBoolC("forced", false);
    const Assembled assembled = Assemble(commands);
    EXPECT_EQ(assembled.text,
              "// SetDisplayOn\nCMD_START 87\nSTA_DSP\nCMD_END\n"
              "// SetDisplayOff\nCMD_START 175\nSTP_DSP\nCMD_END\n");
    EXPECT_EQ(assembled.bytes, 12);
    ExpectCompilesToItsCount(assembled);
}

// Seconds go to whole frames first, so half a second is 43 units for NTSC and 45 for PAL while one
// second is 87 for both; a value too large for the result throws std::runtime_error.
TEST(MetaAssembler, SecondsBecomeWholeFramesThenDisplayUnits) {
    const MetaAssembler ntsc(720, 480, true);
    const MetaAssembler pal(720, 576, false);
    const struct {
        double seconds;
        std::int32_t ntsc, pal;
    } cases[] = {{0.5, 43, 45}, {1.0, 87, 87}, {10.0, 879, 878}, {0.0, 0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(ntsc.ToDisplayUnits(c.seconds), c.ntsc) << c.seconds;
        EXPECT_EQ(pal.ToDisplayUnits(c.seconds), c.pal) << c.seconds;
    }
    EXPECT_THROW(ntsc.ToDisplayUnits(1e300), std::runtime_error);
}

// Each case fades from one contrast level over 87 units and records start:level for every
// sequence. The target is percent * 16 / 100 held to 0..15: 100% gives 15, 50% gives 8, -20% gives
// 0. With no step limit there is a sequence per level; a limit of 4 gives levels 0, 3, 6, 9, 15,
// and a fade already at its target writes only the first sequence.
TEST(MetaAssembler, FadesStepEvenlyToTheTargetLevel) {
    const struct {
        std::int32_t from;
        std::int32_t percent, maxSteps;
        std::string starts;
    } cases[] = {
        {0, 100, 0,
         "0:0 5:1 11:2 17:3 23:4 29:5 34:6 40:7 46:8 52:9 58:10 63:11 69:12 75:13 81:14 87:15 "},
        {0, 100, 4, "0:0 21:3 43:6 65:9 87:15 "},
        {15, 50, 3, "0:15 29:13 58:11 87:8 "},
        {8, 50, 0, "0:8 "},
        {15, -20, 0,
         "0:15 5:14 11:13 17:12 23:11 29:10 34:9 40:8 46:7 52:6 58:5 63:4 69:3 75:2 81:1 87:0 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.starts);
        MetaAssembler assembler(720, 480, true);
        assembler.State().contrastE1 = assembler.State().contrastE2 =
            assembler.State().contrastPat = c.from;
        assembler.Fade(0, 87, c.percent, c.maxSteps, {}, assembler.NewSequence(0));
        std::ostringstream text;
        assembler.WriteSequences(text);
        std::istringstream lines(text.str());
        std::string line, starts;
        std::int32_t start = 0, level = 0;
        while (std::getline(lines, line)) {
            // sscanf returns 1 only when the line starts with the pattern and a number follows it.
            if (std::sscanf(line.c_str(), "CMD_START %d", &start) == 1)
                starts += std::to_string(start) + ":";
            if (std::sscanf(line.c_str(), "SET_CONTR (%d", &level) == 1)
                starts += std::to_string(level) + " ";
        }
        EXPECT_EQ(starts, c.starts);
        const std::int32_t sequences =
            static_cast<std::int32_t>(std::count(starts.begin(), starts.end(), ' '));
        // Each fade sequence is expected to take 8 bytes.
        EXPECT_EQ(assembler.ByteCount(), 8 * sequences);
        EXPECT_EQ(assembler.State().contrastPat, std::clamp(c.percent * 16 / 100, 0, 15));
        EXPECT_EQ(assembler.State().contrastBack, 0);
    }
}

// The fade's first sequence also takes the SetDisplayOn of the same entry, the unknown command
// writes nothing, and the fade's two further steps follow as sequences of their own at 43 and 87
// with levels 7 and 15.
TEST(MetaAssembler, AFadeAmongOtherCommandsKeepsEveryLineOnceAndCloses) {
    MetaCommands commands;
    AVTreeArray* data = commands.Entry(0.0);
    AVTree* fade = MetaCommands::Add(data, "Fade", {{"maxSteps", 2}});
    fade->AddDoubleC("duration", 1.0);
    fade->AddDoubleC("toPercent", 100.0);
    MetaCommands::Add(data, "SetDisplayOn")->AddBoolC("forced", false);
    MetaCommands::Add(data, "Unknown");
    const Assembled assembled = Assemble(commands);
    EXPECT_EQ(assembled.text,
              "// Fade\nCMD_START 0\nSET_CONTR (0, 0, 0, 0)\n// SetDisplayOn\nSTA_DSP\nCMD_END\n"
              "CMD_START 43\nSET_CONTR (7, 7, 7, 0)\nCMD_END\n"
              "CMD_START 87\nSET_CONTR (15, 15, 15, 0)\nCMD_END\n");
    ExpectCompilesToItsCount(assembled);
}

// Each case holds one bad command and its printed message is compared in full; in the first case a
// valid entry at 0.0 comes before the bad one, and still no text is written.
TEST(MetaAssembler, RefusalsSetTheErrorFlagAndWriteNoText) {
    struct Case {
        const char* what;
        void (*fill)(MetaCommands&);
        std::string message;
    } cases[] = {
        {"a missing key",
         [](MetaCommands& c) {
             MetaCommands::Add(c.Entry(0.0), "SetDisplayOff");
             MetaCommands::Add(c.Entry(1.0), "SetDisplayArea",
                               {{"left", 0}, {"top", 0}, {"right", 9}});
         },
         "   Error: Named item (bottom) not found in container\n"},
        {"an unknown wipe direction",
         [](MetaCommands& c) {
             AVTree* wipe = MetaCommands::Add(c.Entry(0.0), "WipeIn");
             wipe->AddDoubleC("duration", 1.0);
             wipe->AddStringC("direction", "Diagonal");
         },
         "   Error: Unknown direction (Diagonal)\n"},
        {"a number no screen holds",
         [](MetaCommands& c) {
             MetaCommands::Add(c.Entry(0.0), "MoveImageTo", {{"left", 2000000}, {"top", 0}})
                 ->AddDoubleC("duration", 1.0);
         },
         "   Error: left 2000000 is outside -1000000 to 1000000\n"},
        {"more steps than any table holds",
         [](MetaCommands& c) {
             AVTree* wipe = MetaCommands::Add(c.Entry(0.0), "ColorWipe", {{"maxSteps", 1000000}});
             wipe->AddDoubleC("duration", 100000.0);
             wipe->AddStringC("direction", "LeftToRight");
         },
         "   Error: command storage overflow\n"},
        {"an image offset past the picture",
         [](MetaCommands& c) {
             // The allowed range ends at 478, one short of the table's last line, since the
             // address pair also uses the line after the top.
             MetaCommands::Add(c.Entry(0.0), "SetImageOffset", {{"topLine", 479}});
         },
         "   Error: SetImageOffset topLine 479 is outside 0 to 478\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MetaCommands commands;
        c.fill(commands);
        DiagnosticsCapture diagnostics;
        const Assembled assembled = Assemble(commands);
        EXPECT_EQ(assembled.error, -1);
        EXPECT_EQ(assembled.text, "");
        EXPECT_EQ(diagnostics.Text(), c.message);
    }

    AVTree noCommands("SPUStream");
    WinPIPixmap picture(8, 8, 8);
    std::ostringstream text;
    DiagnosticsCapture diagnostics;
    // A tree without SPUParams is refused the same way, with the flag and the message.
    EXPECT_EQ(MetaAssembler(noCommands, text, picture, true, Offsets(8)).ErrorFlag(), -1);
    EXPECT_EQ(diagnostics.Text(), "   Error: Named item (SPUParams) not found in container\n");
}

// An empty list succeeds with nothing written, while a key of the wrong kind throws std::bad_cast
// out of the constructor instead of setting the flag.
TEST(MetaAssembler, AnEmptyListGivesNoTextAndAKeyOfTheWrongKindPassesOut) {
    MetaCommands commands;
    Assembled assembled = Assemble(commands);
    EXPECT_EQ(assembled.text, "");
    EXPECT_EQ(assembled.bytes, 0);
    EXPECT_EQ(assembled.error, 0);

    MetaCommands wrong;
    MetaCommands::Add(wrong.Entry(0.0), "SetImageOffset")->AddStringC("topLine", "two");
    EXPECT_THROW(Assemble(wrong), std::bad_cast);
}

}  // namespace
}  // namespace lumora
