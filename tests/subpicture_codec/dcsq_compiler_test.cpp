/*
 * Checks a compiler that turns display-control script text into the bytes of DVD subpicture
 * display-control sequences, and the lexer it reads with. Most cases feed text to ParseDCSQScript
 * or the Compiled helper and compare the bytes in a MemorySink, or the diagnostic text and byte
 * count after a failure. Each compiled sequence starts with a two-byte start time and a two-byte
 * address of the next sequence; the last one points to itself. The tests also check that each run
 * starts with fresh state and where messages go when nothing captures them.
 */
#include "subpicture_codec/dcsq_compiler.h"

#include <gtest/gtest.h>

#include <sstream>

#include "runtime/debug_output.h"
#include "subpicture_codec/dcsq_lexer.h"
#include "subpicture_test_support.h"

namespace lumora {
namespace {

using testing::Compiled;
using testing::DiagnosticsCapture;

std::string Sequence(const std::string& commands, int start = 0) {
    return "CMD_START " + std::to_string(start) + "\n" + commands + "\nCMD_END\n";
}

// Each entry without a pixel list compiles to 4 bytes, the same 0F FF FF FF that CHG_COLCON (<5,
// 6, 7>) gives, so 95 entries add 380 bytes.
std::string PlainLineEntries(int count) {
    std::string text = "CHG_COLCON (";
    for (int i = 0; i < count; ++i) text += i == 0 ? "<0, 0, 0>" : ", <0, 0, 0>";
    return text + ")";
}

// Each entry with one pixel entry compiles to 10 bytes (4 for the line entry, 6 for the pixel
// entry), and the closing <0, 0, 0> adds 4 more.
std::string PixelLineEntries(int withPixels) {
    std::string text = "CHG_COLCON (";
    for (int i = 0; i < withPixels; ++i) text += "<1, 0, 2> [{3, 1, 2, 3, 4, 5, 6, 7, 8}], ";
    return text + "<0, 0, 0>)";
}

// Nibbles and 12-bit fields pack big-endian: SET_COLOR (1, 2, 3, 4) gives 21 34, and SET_DAREA 719
// = 0x2CF and 479 = 0x1DF fill three bytes per pair as 00 02 CF and 00 01 DF.
TEST(DCSQCompiler, CommandsCompileToTheirBytes) {
    struct Case {
        std::string command;
        std::vector<Byte> bytes;
    } cases[] = {
        {"STA_DSP", {0x01}},
        {"FSTA_DSP", {0x00}},
        {"STP_DSP", {0x02}},
        {"SET_COLOR (1, 2, 3, 4)", {0x03, 0x21, 0x34}},
        {"SET_CONTR (15, 15, 15, 0)", {0x04, 0xFF, 0xF0}},
        {"SET_DAREA (0, 719, 0, 479)", {0x05, 0x00, 0x02, 0xCF, 0x00, 0x01, 0xDF}},
        {"SET_DSPXA (4, 1000)", {0x06, 0x00, 0x04, 0x03, 0xE8}},
        {"SET_DSPXA(4,1000)", {0x06, 0x00, 0x04, 0x03, 0xE8}},
        {"CHG_COLCON (<2, 0, 10> [{0, 1, 2, 3, 4, 5, 6, 7, 8}], <0, 0, 0>)",
         {0x07, 0x00, 0x10, 0x00, 0x02, 0x10, 0x0A, 0x00, 0x00, 0x12, 0x34, 0x56, 0x78, 0x0F, 0xFF,
          0xFF, 0xFF}},
        {"CHG_COLCON (<5, 6, 7>)", {0x07, 0x00, 0x06, 0x0F, 0xFF, 0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Start time 0, then next address 0x64 = 100, which is Compiled's default base address, so
        // a lone sequence points to itself.
        std::vector<Byte> expected{0x00, 0x00, 0x00, 0x64};
        expected.insert(expected.end(), c.bytes.begin(), c.bytes.end());
        expected.push_back(0xFF);
        EXPECT_EQ(Compiled(Sequence(c.command)), expected);
    }
}

TEST(DCSQCompiler, SequencesPointToTheNextAndTheLastToItself) {
    EXPECT_EQ(Compiled("CMD_START 0 STA_DSP CMD_END"),
              (std::vector<Byte>{0x00, 0x00, 0x00, 0x64, 0x01, 0xFF}));
    EXPECT_EQ(Compiled("# two\nCMD_START 0 STA_DSP CMD_END /* the\nsecond */ CMD_START 50 // on\n"
                       "STA_DSP CMD_END"),
              (std::vector<Byte>{0x00, 0x00, 0x00, 0x6A, 0x01, 0xFF, 0x00, 0x32, 0x00, 0x6A, 0x01,
                                 0xFF}));
    std::istringstream stream("CMD_START 7 STP_DSP CMD_END");
    MemorySink sink;
    // The third argument is the base address, so the only sequence's next field is 12 34.
    EXPECT_EQ(ParseDCSQScript(stream, sink, 0x1234), 0);
    EXPECT_EQ(sink.Bytes(), (std::vector<Byte>{0x00, 0x07, 0x12, 0x34, 0x02, 0xFF}));
}

TEST(DCSQCompiler, ErrorsAreReportedWithTheirLine) {
    struct Case {
        const char* what;
        std::string script;
        std::string message;
        std::size_t bytesWritten;
    } cases[] = {
        {"empty text", "", "syntax error, near line 1", 0},
        {"only comments", "// nothing\n# here\n", "syntax error, near line 3", 0},
        {"a sequence without commands", "CMD_START 0 CMD_END", "syntax error, near line 1", 0},
        {"a lower-case keyword", "cmd_start 0 STA_DSP CMD_END", "syntax error, near line 1", 0},
        {"NOP", Sequence("NOP"), "syntax error, near line 2", 0},
        {"RSET_DAREA", Sequence("RSET_DAREA (0, 1, 2, 3)"), "syntax error, near line 2", 0},
        {"a lone slash", Sequence("/ STA_DSP"), "syntax error, near line 2", 0},
        {"a word on line 3", "CMD_START 0\nSTA_DSP\nBOGUS\nCMD_END", "syntax error, near line 3",
         0},
        {"an error in the third sequence writes the first only",
         Sequence("STA_DSP") + Sequence("STA_DSP") + "CMD_START 3 STA_DSP",
         "syntax error, near line 7", 6},
        {"a value too wide for its field", Sequence("SET_DAREA (0, 1024, 0, 479)"),
         "SET_DAREA last column 1024 is outside 0 to 1023, near line 3", 0},
        {"a negative value", Sequence("SET_COLOR (1, -1, 0, 0)"),
         "SET_COLOR value -1 is outside 0 to 15, near line 3", 0},
        {"a start time past 16 bits", Sequence("STA_DSP", 65536),
         "Display-control start time 65536 is outside 0 to 65535, near line 3", 0},
        {"96 plain line entries overflow the parse stack", Sequence(PlainLineEntries(96)),
         "pcyacc internal stack overflow, near line 2", 0},
        {"86 line entries with pixels overflow it", Sequence(PixelLineEntries(86)),
         "pcyacc internal stack overflow, near line 2", 0},
        {"16 pixel entries in one line entry do not fit",
         Sequence("CHG_COLCON (<0, 0, 1> [" + std::string(15 * 21, ' ') +
                  [] {
                      // Builds 16 all-zero pixel entries separated by commas, one more than the
                      // limit the message names.
                      std::string list;
                      for (int i = 0; i < 16; ++i)
                          list += (i ? ", " : "") + std::string("{0,0,0,0,0,0,0,0,0}");
                      return list;
                  }() +
                  "], <0, 0, 0>)"),
         "Colour changes in one line range: 16 is more than the DVD format allows (at most 15). "
         "Reduce it., near line 3",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DiagnosticsCapture diagnostics;
        MemorySink sink;
        // A failure returns 1.
        EXPECT_EQ(ParseDCSQScript(c.script, sink, 100), 1);
        EXPECT_EQ(diagnostics.Text(), c.message);
        EXPECT_EQ(sink.Bytes().size(), c.bytesWritten);
    }
}

// Both sequences, 12 bytes, are written even though a stray parenthesis follows them.
TEST(DCSQCompiler, TextAfterTheLastSequenceFlushesItBeforeTheError) {
    DiagnosticsCapture diagnostics;
    MemorySink sink;
    EXPECT_EQ(
        ParseDCSQScript("CMD_START 0 STA_DSP CMD_END CMD_START 50 STA_DSP CMD_END )", sink, 100),
        1);
    EXPECT_EQ(sink.Bytes(), (std::vector<Byte>{0x00, 0x00, 0x00, 0x6A, 0x01, 0xFF, 0x00, 0x32, 0x00,
                                               0x6A, 0x01, 0xFF}));
    EXPECT_EQ(diagnostics.Text(), "syntax error, near line 1");
}

TEST(DCSQCompiler, ListsUpToTheParseStackLimitCompile) {
    // 4 header bytes, 3 for 0x07 and its size, 95 entries of 4 bytes, then 0xFF: 388 bytes in all,
    // one entry fewer than the overflow case.
    EXPECT_EQ(Compiled(Sequence(PlainLineEntries(95))).size(), 4 + 3 + 95 * 4 + 1u);
    EXPECT_EQ(Compiled(Sequence(PixelLineEntries(85))).size(), 4 + 3 + 85 * 10 + 4 + 1u);
}

TEST(DCSQCompiler, EveryRunStartsAfresh) {
    DiagnosticsCapture diagnostics;
    MemorySink failed;
    EXPECT_EQ(ParseDCSQScript("\n\nCMD_START 0 STA_DSP CMD_END CMD_START 1 STA_DSP", failed, 100),
              1);
    EXPECT_EQ(Compiled("CMD_START 9 STP_DSP CMD_END", 200),
              (std::vector<Byte>{0x00, 0x09, 0x00, 0xC8, 0x02, 0xFF}));
    MemorySink second;
    EXPECT_EQ(ParseDCSQScript("\n\nBAD", second, 100), 1);
    EXPECT_EQ(diagnostics.Text(), "syntax error, near line 3syntax error, near line 3");
}

TEST(DCSQCompiler, MessagesGoToTheDebugOutputByDefault) {
    // No DiagnosticsCapture is active here, so the message reaches the debug output.
    DebugOutputCapture debug;
    MemorySink sink;
    EXPECT_EQ(ParseDCSQScript("CMD_START", sink, 100), 1);
    EXPECT_EQ(debug.Text(), "syntax error, near line 1");
}

TEST(DCSQLexer, NumbersWrapAndALoneMinusIsZero) {
    // A lone minus reads as 0, and 4294967297 = 2^32 + 1 wraps to 1 in 32 bits. abc_1 and x are
    // words, and the slash after x is a single character.
    DCSQScriptLexer lexer("- 5 -12 4294967297 abc_1 x/ ");
    std::vector<std::int32_t> numbers;
    for (int i = 0; i < 4; ++i) {
        const DCSQToken token = lexer.Next();
        ASSERT_EQ(token.kind, DCSQToken::kNumber);
        numbers.push_back(token.number);
    }
    EXPECT_EQ(numbers, (std::vector<std::int32_t>{0, 5, -12, 1}));
    EXPECT_EQ(lexer.Next().kind, DCSQToken::kWord);
    EXPECT_EQ(lexer.Next().kind, DCSQToken::kWord);
    const DCSQToken slash = lexer.Next();
    EXPECT_EQ(slash.kind, DCSQToken::kCharacter);
    EXPECT_EQ(slash.character, '/');
    EXPECT_EQ(lexer.Next().kind, DCSQToken::kEnd);
}

}  // namespace
}  // namespace lumora
