/*
 * Runs ParseAVTree over in-memory text and checks the nodes it builds, the exact messages it
 * throws, and how it copes with damaged input. Small helpers put a string into a stream and parse
 * it, turn a thrown error into its message, and write a node back with WriteAVTree, so most tests
 * compare text with text. The fixture document holds each value type and display form, and the
 * round-trip test writes it, parses it and writes it again, expecting identical bytes. A
 * randomised test edits that written text thousands of times and accepts only success or a
 * std::runtime_error.
 */
#include "tree/text_parser.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

#include "tree/avtree.h"

namespace lumora {
namespace {

AVTreeNodeRef Parse(const std::string& text) {
    std::istringstream in(text);
    // AVTreeNodeRef wraps the node that ParseAVTree returns, so every test can hold the result the
    // same way.
    return AVTreeNodeRef(ParseAVTree(in));
}

// Returns the message of any std::exception, or "(no error)" when the parse succeeds, so a table
// of cases can compare plain strings.
std::string ParseErrorText(const std::string& text) {
    try {
        Parse(text);
    } catch (const std::exception& error) {
        return error.what();
    }
    return "(no error)";
}

// Concatenates count copies of piece, which builds inputs that nest far deeper than the parser
// allows.
std::string RepeatedText(const std::string& piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += piece;
    return text;
}

std::string Written(const AVTreeNode& node) {
    std::ostringstream out;
    WriteAVTree(out, node);
    return out.str();
}

// A document with every value type and display form that reads back unchanged.
AVTreeNodeRef EveryTypeFixture() {
    AVTreeNodeRef root(new AVTree("Doc"));
    AVTree* tree = root->AsTree();
    tree->SetBool("flag", false);
    // The largest 32-bit int checks that the top of the range survives the round trip.
    tree->SetInt("count", 2147483647);
    // Negative values shown in binary and hex check how the sign bits are written and read in
    // those forms.
    tree->SetInt("bits", -5)->SetDisplay(kDisplayBinary);
    tree->SetInt("mask", -1)->SetDisplay(kDisplayHex);
    tree->SetInt64("big", -1);
    tree->SetInt64("big_bits", 3)->SetDisplay(kDisplayBinary);
    tree->SetInt64("big_hex", 0x123456789abcdefLL)->SetDisplay(kDisplayHex);
    tree->SetDouble("rate", 29.97);
    tree->SetDouble("tiny", -1.5e-300);
    tree->SetDouble("huge", std::numeric_limits<double>::infinity());
    std::string allBytes;
    // Every byte value from 0 to 255, so each escape the writer uses in a plain string has to be
    // read back.
    for (int i = 0; i < 256; ++i) allBytes.push_back(static_cast<char>(i));
    tree->SetString("text", allBytes);
    tree->SetString("empty", "");
    // The first 70 bytes of allBytes are set as raw bytes, which are written in the hex byte form.
    tree->SetString("raw", "")->SetBytes(allBytes.data(), 70);
    // UTF-16 text with a character outside the basic plane, a quote, a backslash, a newline, a
    // control unit and the unit 0xffff.
    tree->SetWString("wide", std::u16string(u"A\u00e9\u4e2d\U0001F600\"\\\n\x01\xffff"));
    tree->SetWString("wide_empty", u"");
    // An empty tree here and an empty array below cover the {} and [] forms.
    tree->GetOrAddTree("nothing");
    AVTreeArray* list = tree->GetOrAddArray("list");
    list->AppendInt(1);
    list->AppendString("two");
    // A named item inside an array, which the text keeps as name = value within the brackets.
    list->AddIntC("named", 3);
    list->AppendTree()->GetOrAddArray("deeper")->AppendBool(true);
    tree->GetOrAddArray("none");
    return root;
}

TEST(TextParserTest, WriteParseWriteGivesTheSameBytes) {
    AVTreeNodeRef fixture = EveryTypeFixture();
    // The check is on the second write, not on the fixture, so a value the text cannot hold
    // exactly must still write the same way twice.
    const std::string first = Written(*fixture);
    AVTreeNodeRef parsed = Parse(first);
    EXPECT_EQ(parsed->Name(), "Doc");
    EXPECT_EQ(Written(*parsed), first);
    EXPECT_EQ(parsed->Get("wide")->GetWString(), fixture->Get("wide")->GetWString());
    EXPECT_EQ(parsed->Get("text")->GetString(), fixture->Get("text")->GetString());
    EXPECT_EQ(parsed->Get("big_hex")->NodeType(), tInt64);
    // Parsed nodes come back flagged as modified, array elements included.
    EXPECT_TRUE(parsed->IsModified());
    EXPECT_TRUE(parsed->Get("list.0")->IsModified());
}

struct ValueCase {
    const char* text;
    AVNodeType type;
    uint16_t display;
    double number;
};

TEST(TextParserTest, ValueTokensGiveTheirTypes) {
    // The table pins the current reading of each token. A leading minus gives a double, while a
    // leading plus or no sign gives an int. U and UL keep an int and ULL gives a 64-bit int. A %
    // or $ prefix sets binary or hex display, and a hex value above 32 bits widens to tInt64. Bool
    // words match in any case.
    const ValueCase cases[] = {
        {"-5", tDouble, 0, -5.0},
        {"-1", tDouble, 0, -1.0},
        {"+5", tInt, 0, 5},
        {"5", tInt, 0, 5},
        {"4294967295", tInt, 0, 2147483647},
        {"1.5e3", tDouble, 0, 1500},
        {"2.", tDouble, 0, 2},
        {"7U", tInt, 0, 7},
        {".5", tInt, 0, 0},
        {"+", tInt, 0, 0},
        {"7UL", tInt, 0, 7},
        {"18446744073709551615ULL", tInt64, 0, -1.0},
        {"%101", tInt, kDisplayBinary, 5},
        {"%", tInt, kDisplayBinary, 0},
        {"$FF", tInt, kDisplayHex, 255},
        {"$ff", tInt, kDisplayHex, 255},
        {"$", tInt, kDisplayHex, 0},
        {"$5", tInt, kDisplayHex, 5},
        {"$100000000", tInt64, kDisplayHex, 4294967296.0},
        {"TRUE", tBool, 0, 1},
        {"False", tBool, 0, 0},
        {"29.969999999999998863", tDouble, 0, 29.97},
        {"1.0e999", tDouble, 0, std::numeric_limits<double>::infinity()},
    };
    // GetDouble is read for every type, so one column can check bools, ints and doubles alike.
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.text);
        AVTreeNodeRef node = Parse(c.text);
        EXPECT_EQ(node->NodeType(), c.type);
        EXPECT_EQ(node->GetDisplay(), c.display);
        EXPECT_EQ(node->GetDouble(), c.number);
    }
}

TEST(TextParserTest, ErrorsNameTheLine) {
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {"", "Error parsing AVTree: line 0; unexpected EOF"},
        {"[1 2]", "Error parsing AVTree: line 0; comma expected"},
        {"[1,]", "Urecognized node at line 0"},
        {"[1", "Error parsing AVTree: line 0; comma expected"},
        {"[", "Error parsing AVTree: line 0; unexpected EOF"},
        {"{a = 1;;}", "Error parsing AVTree: line 0; identifier required"},
        {"{a = 1", "Error parsing AVTree: line 0; identifier required"},
        {"{true = 1}", "Error parsing AVTree: line 0; identifier required"},
        {"{a 1}", "Error parsing AVTree: line 0; equals sign required"},
        {"{a = 5e3}", "Error parsing AVTree: line 0; equals sign required"},
        {"\"\\x4z\"", "Error parsing AVTree: line 0; bad token"},
        {"\"\\wab\\u12\"", "Error parsing AVTree: line 0; bad token"},
        {"\"\\$0g\"", "Error parsing AVTree: line 0; bad token"},
        {"\"abc\\", "Error parsing AVTree: line 0; bad token"},
        {"{a = 1; A = 2}", "Item A already exists in tree "},
        {"{\n a = 1;\n b = ]\n}", "Urecognized node at line 2"},
        {"{\r\n a = 1;\r\n b = }", "Urecognized node at line 2"},
        {"/* one\ntwo */ // three\n[1 2]", "Error parsing AVTree: line 2; comma expected"},
        {"[\"x\\ny\" 2]", "Error parsing AVTree: line 1; comma expected"},
        {"{ a = \"x\ny\" b = ; }", "Urecognized node at line 0"},
        {"{ " + std::string(4096, 'n') + " = 1 }", "Error parsing AVTree: line 0; token too long"},
        {std::string(5000, '1'), "Error parsing AVTree: line 0; token too long"},
        {std::string(300, '['), "Error parsing AVTree: line 0; nesting too deep"},
        {RepeatedText("{a = ", 100000), "Error parsing AVTree: line 0; nesting too deep"},
    };
    // Only the first 40 characters go into the failure note, because some inputs run to half a
    // million bytes.
    for (const auto& c : cases) {
        EXPECT_EQ(ParseErrorText(c.text), c.error) << c.text.substr(0, 40);
    }
}

TEST(TextParserTest, AcceptsTheLooserFormsOfTheFormat) {
    // Semicolons between items may be left out, comments may sit between items, and an array may
    // mix named and unnamed elements.
    AVTreeNodeRef tree = Parse("{a = 1 b = 2 /* c */ c = [x = 1, {}] // tail\n}");
    EXPECT_EQ(tree->Get("b")->GetInt(), 2);
    EXPECT_EQ(tree->Get("c.x")->GetInt(), 1);
    EXPECT_EQ(tree->Get("c.1")->NodeType(), tTree);

    // 4095 characters is the longest name accepted, and the error table shows that 4096 is
    // refused.
    const std::string name(4095, 'n');
    EXPECT_NE(Parse("{" + name + " = 1}")->FindPath(name), nullptr);

    // The same document with LF, CRLF and lone CR line ends must write back in the LF form the
    // writer emits.
    const std::string lf = "Doc = \n{\n\ta = \"x\";\n\tb = \n\t[\n/*0*/\t1\n\t];\n}";
    std::string crlf;
    for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    std::string cr = lf;
    for (char& c : cr) c = c == '\n' ? '\r' : c;
    EXPECT_EQ(Written(*Parse(crlf)), lf);
    EXPECT_EQ(Written(*Parse(cr)), lf);
}

TEST(TextParserTest, StringsAreReadWholeWithEscapes) {
    // A quoted string far longer than the token limit is still read whole, so that limit does not
    // apply to string contents.
    const std::string longText(10000, 'q');
    EXPECT_EQ(Parse("\"" + longText + "\"")->GetString(), longText);
    // A raw newline is kept, and a backslash before a character with no escape meaning is simply
    // dropped, so \$c gives $c and \q gives q.
    EXPECT_EQ(Parse("\"a\nb\\$c\\q\"")->GetString(), "a\nb$cq");
    // A missing closing quote at the end of input is not an error, and the text read so far
    // becomes the value.
    EXPECT_EQ(Parse("\"unterminated")->GetString(), "unterminated");
    // After \$ the hex digits may be split by spaces and newlines, and the node keeps hex display.
    AVTreeNodeRef hex = Parse("\"\\$ 01 02\n  0a\"");
    EXPECT_EQ(hex->GetString(), std::string("\x01\x02\x0a"));
    EXPECT_EQ(hex->GetDisplay(), kDisplayHex);
}

TEST(TextParserTest, OldWideStringTextStillReadsAsBytes) {
    // \x takes only two hex digits, so each \x00NN reads as a zero byte followed by the two
    // characters NN as text, giving six bytes in all.
    AVTreeNodeRef node = Parse("\"\\x0041\\x0042\"");
    EXPECT_EQ(node->NodeType(), tString);
    EXPECT_EQ(node->GetString(), std::string("\x00"
                                             "41\x00"
                                             "42",
                                             6));
}

// Damaged documents either parse or raise a runtime error; never a crash, hang or over-read.
TEST(TextParserTest, DamagedDocumentsFailCleanly) {
    // Starting from the fixture's text lets the edits land in every kind of token.
    const std::string original = Written(*EveryTypeFixture());
    // The noise characters are the format's own punctuation plus a line break, a letter, a digit
    // and a high byte, so replaced bytes tend to form tokens the parser must handle.
    const char noise[] = "{}[];,=\"\\$%/*-+.0aZ\n\r\x80";
    // A fixed seed keeps the 3000 rounds repeatable, and the seed is printed with any failure.
    const unsigned seed = 20261212;
    std::mt19937 random(seed);
    for (int round = 0; round < 3000; ++round) {
        std::string text = original;
        // Each round makes one to four edits.
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits; ++e) {
            // Each edit either replaces one byte, erases 1 to 8 bytes, or cuts the text off at the
            // chosen position.
            const size_t at = random() % text.size();
            switch (random() % 3) {
                case 0:
                    text[at] = noise[random() % (sizeof noise - 1)];
                    break;
                case 1:
                    text.erase(at, 1 + random() % 8);
                    break;
                default:
                    text.resize(at);
                    break;
            }
            // Cutting at 0 would leave nothing and make the next random() % text.size() a division
            // by zero, so an empty text becomes a lone brace.
            if (text.empty()) text = "{";
        }
        // Any runtime_error counts as an accepted outcome, while any other exception type fails
        // the round.
        try {
            Parse(text);
        } catch (const std::runtime_error&) {
        } catch (const std::exception& error) {
            ADD_FAILURE() << "seed " << seed << " round " << round << ": " << error.what();
        }
    }
}

TEST(TextParserTest, StopsAfterTheItem) {
    // The parser must take only the item and leave the rest of the stream, leading space included,
    // for the caller.
    std::istringstream in("{a = 1} rest");
    AVTreeNodeRef node(ParseAVTree(in));
    std::string rest;
    std::getline(in, rest);
    EXPECT_EQ(rest, " rest");
}

}  // namespace
}  // namespace lumora
