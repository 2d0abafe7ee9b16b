/*
 * Pins the exact text that WriteAVTree and WriteValue produce: the layout of trees and arrays with
 * tab indentation and index comments, number formats, string escapes and hex byte blocks. Helpers
 * write a whole node, or only its value, into a string stream, so the expectations are literal
 * strings. Other tests check that a refused document leaves the output empty, and that the
 * writer's limits match the parser's kMaxParseDepth and kMaxTokenLength. They also check that the
 * overload appending to a std::string adds the same bytes as the stream form, and that neither the
 * stream's locale nor a failed stream changes the result.
 */
#include "tree/text_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <locale>
#include <random>
#include <sstream>
#include <string>

#include "tree/avtree.h"
#include "tree/text_parser.h"

namespace lumora {
namespace {

std::string Written(const AVTreeNode& node) {
    std::ostringstream out;
    WriteAVTree(out, node);
    return out.str();
}

// Writes the value alone, with no name or semicolon, so each expectation is a single token.
std::string ValueText(const AVTreeNode& node) {
    std::ostringstream out;
    node.WriteValue(out, 0);
    return out.str();
}

TEST(TextWriterTest, WritesTheDocumentByteForByte) {
    AVTree root("DVDTitle");
    root.SetBool("BuildUDF", true);
    root.SetDouble("FrameRate", 29.97);
    root.SetInt("LCD", 0x5a5a)->SetDisplay(kDisplayHex);
    root.SetString("name", "Sources");
    root.SetInt("Repeated", 0);
    root.GetOrAddTree("volInfo");
    AVTreeArray* vts = root.GetOrAddArray("VTS");
    vts->AppendTree()->SetInt("Type", 1);
    vts->AppendTree();

    EXPECT_EQ(Written(root),
              "DVDTitle = \n"
              "{\n"
              "\tBuildUDF = true;\n"
              "\tFrameRate = 29.969999999999998863;\n"
              "\tLCD = $5a5a;\n"
              "\tname = \"Sources\";\n"
              "\tRepeated = 0;\n"
              "\tvolInfo = \n"
              "\t{};\n"
              "\tVTS = \n"
              "\t[\n"
              "/*0*/\t{\n"
              "\t\t\tType = 1;\n"
              "\t\t},\n"
              "/*1*/\t{}\n"
              "\t];\n"
              "}");
}

TEST(TextWriterTest, NestedItemsPutTheIndexCommentInPlaceOfTheFirstTab) {
    AVTree root("r");
    AVTreeArray* outer = root.AddArray("outer");
    outer->AppendTree()->AddArray("inner")->AppendInt(7);
    EXPECT_EQ(Written(root),
              "r = \n{\n"
              "\touter = \n\t[\n"
              "/*0*/\t{\n"
              "\t\t\tinner = \n\t\t\t[\n"
              "/*0*/\t\t\t7\n"
              "\t\t\t];\n"
              "\t\t}\n"
              "\t];\n}");
}

TEST(TextWriterTest, DoublesMatchPrintfAlternateFormInTheCLocale) {
    // Fixed edge values are joined, in each of 2000 rounds, by one random bit pattern kept only if
    // finite and one uniform value between minus and plus one million.
    std::vector<double> values = {29.97,
                                  1.0,
                                  0.0,
                                  -0.0,
                                  0.1,
                                  -2.5,
                                  1e20,
                                  1e-5,
                                  1e-4,
                                  9.5e19,
                                  12345678901234567890.0,
                                  5e-324,
                                  std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::lowest()};
    std::mt19937_64 random(20261212);
    for (int i = 0; i < 2000; ++i) {
        uint64_t bits = random();
        double value;
        // memcpy reinterprets the 64 random bits as a double without breaking aliasing rules.
        std::memcpy(&value, &bits, sizeof value);
        if (std::isfinite(value)) values.push_back(value);
        values.push_back(std::uniform_real_distribution<double>(-1e6, 1e6)(random));
    }
    for (double value : values) {
        char expected[64];
        // %#.20g keeps the decimal point and trailing zeros with 20 significant digits, so 1.0
        // becomes 1.0000000000000000000.
        std::snprintf(expected, sizeof expected, "%#.20g", value);
        EXPECT_EQ(ValueText(AVTreeNode("d", value)), expected) << "seed 20261212";
    }
}

// A stream whose locale writes a comma for the decimal point must not change the text.
TEST(TextWriterTest, StreamLocaleDoesNotChangeNumbers) {
    // A facet with a comma as decimal point and dot grouping every three digits; if the writer
    // used the stream's locale, 1.0 would gain a comma and 1234567 would be grouped.
    struct CommaPoint : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
        std::string do_grouping() const override { return "\3"; }
    };
    std::ostringstream out;
    // The std::locale takes ownership of the facet created with new.
    out.imbue(std::locale(std::locale::classic(), new CommaPoint));
    AVTreeNode("d", 1.0).WriteValue(out, 0);
    out << ' ';
    AVTreeNode("i", int32_t{1234567}).WriteValue(out, 0);
    EXPECT_EQ(out.str(), "1.0000000000000000000 1234567");
}

// Hex drops leading zeros and prints lowercase, while binary pads to the full 32 or 64 bits. A
// 64-bit int with no display form is written unsigned with a ULL suffix, so -1 becomes
// 18446744073709551615ULL.
TEST(TextWriterTest, IntegersFollowTheirDisplayForm) {
    struct Case {
        AVTreeNode node;
        std::string text;
    } cases[] = {
        {AVTreeNode("n", int32_t{-1}), "-1"},
        {AVTreeNode("n", int32_t{-1}, kDisplayHex), "$ffffffff"},
        {AVTreeNode("n", int32_t{-1}, kDisplayBinary), "%11111111111111111111111111111111"},
        {AVTreeNode("n", int32_t{5}, kDisplayBinary), "%00000000000000000000000000000101"},
        {AVTreeNode("n", int32_t{0}, kDisplayHex), "$0"},
        {AVTreeNode("n", int64_t{-1}), "18446744073709551615ULL"},
        {AVTreeNode("n", int64_t{5}, kDisplayHex), "$5"},
        {AVTreeNode("n", int64_t{4294967296}, kDisplayHex), "$100000000"},
        {AVTreeNode("n", int64_t{1}, kDisplayBinary), "%" + std::string(63, '0') + "1"},
        {AVTreeNode("n", false), "false"},
    };
    for (const Case& c : cases) EXPECT_EQ(ValueText(c.node), c.text);
}

TEST(TextWriterTest, StringsEscapeWhatIsNotPlainText) {
    // Tab, quote, backslash, newline and carriage return take short escapes. Bytes below space,
    // 0x7f and bytes above it take \x and two hex digits, while space and ~ stay plain.
    AVTreeStringNode text("s", std::string("a\tb\"c\\d\x7f\xe9\n\r\x01 ~"));
    EXPECT_EQ(ValueText(text), R"("a\tb\"c\\d\x7f\xe9\n\r\x01 ~")");
}

TEST(TextWriterTest, HexBytesComeInGroupsOfFourAndLinesOf32) {
    std::string bytes;
    // Thirty-three bytes make one full line of 32 plus a single byte on the next line.
    for (int i = 0; i < 33; ++i) bytes.push_back(static_cast<char>(i * 7));
    AVTree root("r");
    root.AddStringC("h", "")->SetBytes(bytes.data(), bytes.size());
    // Bytes come four to a word and eight words to a line, with single spaces between words, and
    // the second line is indented by the item's tab plus three spaces.
    EXPECT_EQ(Written(root),
              "r = \n{\n\th = \"\\$00070e15 1c232a31 383f464d 545b6269 70777e85 8c939aa1 "
              "a8afb6bd c4cbd2d9\n\t   e0\";\n}");
}

TEST(TextWriterTest, NamesThatReadAsLiteralsAreRefusedBeforeAnythingIsWritten) {
    // A name that reads as a bool in any case would parse back as a value, so it is refused. The
    // bad name sits one tree down to show the whole document is checked before the first byte goes
    // out.
    for (const char* name : {"true", "FALSE", "True"}) {
        AVTree root("r");
        root.AddTree("fine")->SetInt(name, 1);
        std::ostringstream out;
        EXPECT_THROW(WriteAVTree(out, root), std::runtime_error) << name;
        EXPECT_EQ(out.str(), "") << name;
    }
    AVTree root("r");
    // A NaN double is refused the same way, with nothing written.
    root.SetDouble("x", std::numeric_limits<double>::quiet_NaN());
    std::ostringstream out;
    EXPECT_THROW(WriteAVTree(out, root), std::runtime_error);
    EXPECT_EQ(out.str(), "");
}

// The writer takes exactly what the reader takes back: nesting of up to 256 trees and arrays,
// names of up to 4095 characters; beyond that it refuses before writing anything.
TEST(TextWriterTest, WritesNoDeeperAndNoLongerThanTheReaderReads) {
    // The depths straddle kMaxParseDepth. The root is level one and each pass adds one container,
    // switching between array and tree, so both kinds count toward the depth.
    for (const int depth : {255, 256, 257, 400}) {
        SCOPED_TRACE(depth);
        AVTreeNodeRef root(new AVTree("r"));
        AVTreeMultiNode* inner = root.AsTree();
        for (int level = 1; level < depth; ++level) {
            inner = level % 2 == 1 ? static_cast<AVTreeMultiNode*>(inner->AddArray("a"))
                                   : inner->AddTree("t");
        }
        std::ostringstream out;
        // Beyond the limit the writer throws and writes nothing, while at or below it the text
        // must parse and write back identically.
        if (depth > kMaxParseDepth) {
            EXPECT_THROW(WriteAVTree(out, *root), std::runtime_error);
            EXPECT_EQ(out.str(), "");
            continue;
        }
        WriteAVTree(out, *root);
        std::istringstream in(out.str());
        AVTreeNodeRef back(ParseAVTree(in));
        EXPECT_EQ(Written(*back), out.str());
    }
    for (const size_t length : {size_t{4095}, size_t{4096}}) {
        SCOPED_TRACE(length);
        AVTree root("r");
        root.SetInt(std::string(length, 'n'), 1);
        std::ostringstream out;
        // Names just under and just over kMaxTokenLength follow the same rule.
        if (length > kMaxTokenLength) {
            EXPECT_THROW(WriteAVTree(out, root), std::runtime_error);
            EXPECT_EQ(out.str(), "");
            continue;
        }
        WriteAVTree(out, root);
        std::istringstream in(out.str());
        AVTreeNodeRef back(ParseAVTree(in));
        EXPECT_EQ(back.AsTree()->Get(std::string(length, 'n'))->GetInt(), 1);
    }
}

TEST(TextWriterTest, WideStringsAreMarkedAndEscapedPerUnit) {
    AVTreeWideStringNode wide("w", u"A\u00e9\u4e2d\"\\\t");
    EXPECT_EQ(ValueText(wide), R"("\wA\u00e9\u4e2d\"\\\t")");
}

// The string form appends the very bytes the stream form writes: a text within the writer's
// block, one of many blocks, and pieces larger than a block (a long string, long raw bytes).
TEST(TextWriterTest, TheStringFormAppendsTheBytesOfTheStreamForm) {
    AVTree small("r");
    small.SetDouble("d", 1.0 / 3.0);
    small.SetString("s", "a\tb");
    AVTree large("Stream");
    AVTreeArray* units = large.GetOrAddArray("AUs");
    std::string raw;
    for (int i = 0; i < 300; ++i) raw.push_back(static_cast<char>(i));
    for (int i = 0; i < 4000; ++i) {
        // Each element mixes both display forms, a raw header and a wide string, so the long text
        // passes through many of the writer's paths.
        AVTree* unit = units->AppendTree();
        unit->SetInt64("Offset", int64_t{i} * 18000);
        unit->SetDouble("Duration", 1001.0 / 30000.0 * i);
        // Odd flags get hex display and even flags binary.
        unit->SetInt("Flags", i)->SetDisplay(i % 2 ? kDisplayHex : kDisplayBinary);
        // Header lengths cycle from 0 to 299, so some byte strings are empty.
        unit->SetString("Header", "")->SetBytes(raw.data(), static_cast<size_t>(i % 300));
        unit->SetWString("Name", u"\u00e9t\u00e9");
    }
    large.SetString("Long", std::string(200000, 'x'));
    large.AddStringC("LongBytes", "")->SetBytes(std::string(100000, '\x5a').data(), 100000);
    for (const AVTree* document : {&small, &large}) {
        // Text already in the string must stay in front of what is appended.
        std::string text = "kept";
        WriteAVTree(text, *document);
        EXPECT_EQ(text, "kept" + Written(*document)) << document->Name();
    }
    AVTree refused("r");
    // A refused document must leave the target string exactly as it was, with no partial write.
    refused.SetInt("true", 1);
    std::string text = "kept";
    EXPECT_THROW(WriteAVTree(text, refused), std::runtime_error);
    EXPECT_EQ(text, "kept");
}

TEST(TextWriterTest, BadStreamGetsNothing) {
    std::ostringstream out;
    // With failbit set beforehand, the write must add nothing and must not throw; clear() resets
    // the state before the check.
    out.setstate(std::ios::failbit);
    WriteAVTree(out, AVTreeNode("n", true));
    out.clear();
    EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace lumora
