/*
 * Compiles display-control script text by recursive descent, reading one token of lookahead at a
 * time from DCSQScriptLexer. While it parses, it counts parse-stack entries the way a shift-reduce
 * parser's stack would grow and shrink. Push adds the entries a shift would add, and Reduce
 * replaces a rule's entries with one, so mDepth mirrors the stack height and a script needing more
 * than kParseStackEntries is refused. Commands are built into a CommandList, which writes each
 * sequence to the ByteSink as soon as its CMD_END is read. ParseDCSQScript turns each of the three
 * failure kinds into a diagnostic naming the lexer's current line, with a result of 1.
 */
#include "subpicture_codec/dcsq_compiler.h"

#include <array>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>

#include "runtime/diagnostics_sink.h"
#include "subpicture_codec/dcsq_commands.h"
#include "subpicture_codec/dcsq_lexer.h"

namespace lumora {
namespace {

// The parse stack holds this many entries. Lists are right-recursive, so every element of an
// unfinished list holds two (the element and its comma): a colour change of 95 plain line
// entries compiles and one of 96 does not.
constexpr int kParseStackEntries = 200;

// Thrown on any token the grammar does not allow at that point; it carries nothing, because the
// line is taken from the lexer when it is caught.
struct SyntaxError {};
struct StackOverflow {};

class ScriptParser {
  public:
    ScriptParser(std::string_view text, ByteSink& out, std::uint16_t tableOffset)
        : mLexer(text), mOut(out) {
        mList.Reset(tableOffset);
    }

    // Reads one or more sequences and then requires the end of text, so an empty script is a
    // syntax error. Depth starts at 1 for the start state, and each finished sequence leaves one
    // more entry. Reduce(2) folds that entry into the script entry, so between sequences mDepth
    // stays at 2.
    void Run() {
        Push();  // the parser's start state
        Advance();
        bool anySequence = false;
        for (;;) {
            if (IsKeyword("CMD_START")) {
                Sequence();
                if (anySequence) Reduce(2);  // the sequences read so far stand as one script
                anySequence = true;
                continue;
            }
            // A complete script ends here whatever follows, so the last sequence is written
            // before anything after it is judged.
            if (anySequence) mList.Flush(mOut);
            if (mLook.kind != DCSQToken::kEnd || !anySequence) throw SyntaxError{};
            return;
        }
    }

    int Line() const { return mLexer.Line(); }

  private:
    void Advance() { mLook = mLexer.Next(); }
    // Every consumed token is pushed before Advance, so the overflow check fires on the token that
    // would not fit.
    void Push(int entries = 1) {
        mDepth += entries;
        if (mDepth > kParseStackEntries) throw StackOverflow{};
    }
    // Replaces the top entries with the rule's single entry. For SET_COLOR, the keyword, '(', four
    // numbers, three commas and ')' make ten entries, and Reduce(10) leaves one.
    void Reduce(int entries) { mDepth -= entries - 1; }

    bool IsKeyword(std::string_view keyword) const {
        return mLook.kind == DCSQToken::kKeyword && mLook.text == keyword;
    }
    bool IsCharacter(char c) const {
        return mLook.kind == DCSQToken::kCharacter && mLook.character == c;
    }

    void ExpectCharacter(char c) {
        if (!IsCharacter(c)) throw SyntaxError{};
        Push();
        Advance();
    }
    std::int32_t ExpectNumber() {
        if (mLook.kind != DCSQToken::kNumber) throw SyntaxError{};
        Push();
        const std::int32_t value = mLook.number;
        Advance();
        return value;
    }
    // n "," n "," ... inside parentheses or braces, count numbers.
    template <std::size_t N>
    std::array<std::int32_t, N> Numbers() {
        std::array<std::int32_t, N> values{};
        for (std::size_t i = 0; i < N; ++i) {
            if (i > 0) ExpectCharacter(',');
            values[i] = ExpectNumber();
        }
        return values;
    }

    // At least one command must come before CMD_END. Each later command is folded into the list
    // with Reduce(2), so the list is a single entry when CMD_END arrives. Running out of text
    // first ends in Command's SyntaxError, since the end token is not a keyword.
    void Sequence() {
        Push();  // CMD_START
        Advance();
        const std::int32_t start = ExpectNumber();
        Command();
        while (!IsKeyword("CMD_END")) {
            Command();
            Reduce(2);  // command-list command
        }
        Push();  // CMD_END
        Reduce(4);
        mList.Write(start, mOut);  // before reading on, so that a refusal names this line
        Advance();
    }

    // The keyword text is copied before Advance replaces mLook. The three display keywords take no
    // arguments and stand as their own entry, so no Reduce follows their Push.
    void Command() {
        if (mLook.kind != DCSQToken::kKeyword) throw SyntaxError{};
        const std::string keyword = mLook.text;
        Push();
        Advance();
        if (keyword == "FSTA_DSP" || keyword == "STA_DSP" || keyword == "STP_DSP") {
            mList.Append(std::make_unique<lumora::Command>(keyword));
            return;
        }
        if (keyword == "SET_COLOR" || keyword == "SET_CONTR" || keyword == "SET_DAREA") {
            ExpectCharacter('(');
            const auto v = Numbers<4>();
            ExpectCharacter(')');
            Reduce(10);
            mList.Append(std::make_unique<lumora::Command>(keyword, v[0], v[1], v[2], v[3], mList));
            return;
        }
        if (keyword == "SET_DSPXA") {
            ExpectCharacter('(');
            const auto v = Numbers<2>();
            ExpectCharacter(')');
            Reduce(6);
            mList.Append(std::make_unique<lumora::Command>(keyword, v[0], v[1]));
            return;
        }
        if (keyword == "CHG_COLCON") {
            ExpectCharacter('(');
            PXCDList lines = LineList();
            ExpectCharacter(')');
            Reduce(4);
            mList.Append(std::make_unique<lumora::Command>(keyword, std::move(lines)));
            return;
        }
        throw SyntaxError{};
    }

    // Every element and its comma stay on the stack until the last element is read, so three lines
    // hold five entries before this Reduce turns them into one.
    PXCDList LineList() {
        PXCDList lines;
        for (;;) {
            lines.push_back(LineEntry());
            if (!IsCharacter(',')) break;
            Push();
            Advance();
        }
        Reduce(2 * static_cast<int>(lines.size()) - 1);
        return lines;
    }

    // Without '[' the seven entries of '<' n , n , n '>' become one. With it, each brace group's
    // 19 entries reduce to one, the groups and their commas fold to one, and Reduce(10) takes the
    // whole entry down to one.
    PixelControlData LineEntry() {
        ExpectCharacter('<');
        const auto v = Numbers<3>();
        ExpectCharacter('>');
        if (!IsCharacter('[')) {
            Reduce(7);
            return PixelControlData(v[0], v[1], v[2]);
        }
        Push();
        Advance();
        PixelControlList pixels;
        for (;;) {
            ExpectCharacter('{');
            const auto p = Numbers<9>();
            ExpectCharacter('}');
            Reduce(19);
            pixels.emplace_back(p);
            if (!IsCharacter(',')) break;
            Push();
            Advance();
        }
        Reduce(2 * static_cast<int>(pixels.size()) - 1);
        ExpectCharacter(']');
        Reduce(10);
        return PixelControlData(v[0], v[1], v[2], std::move(pixels));
    }

    DCSQScriptLexer mLexer;
    ByteSink& mOut;
    CommandList mList;
    DCSQToken mLook;
    int mDepth = 0;
};

// The line is the lexer's current one, which may already lie past the offending token because a
// lookahead token has been read.
void Report(std::string_view text, int line) {
    WriteDiagnostics(std::string(text) + ", near line " + std::to_string(line));
}

}  // namespace

// Only these three exception types become a result of 1; any other exception passes out to the
// caller.
int ParseDCSQScript(std::string_view script, ByteSink& output, std::uint16_t tableOffset) {
    ScriptParser parser(script, output, tableOffset);
    try {
        parser.Run();
        return 0;
    } catch (const SyntaxError&) {
        Report("syntax error", parser.Line());
    } catch (const StackOverflow&) {
        Report("pcyacc internal stack overflow", parser.Line());
    } catch (const std::runtime_error& refused) {
        Report(refused.what(), parser.Line());
    }
    return 1;
}

// The whole stream is read into a string that lives until compiling returns, since the lexer only
// holds a view of the text.
int ParseDCSQScript(std::istream& input, ByteSink& output, std::uint16_t tableOffset) {
    const std::string script{std::istreambuf_iterator<char>(input),
                             std::istreambuf_iterator<char>()};
    return ParseDCSQScript(std::string_view(script), output, tableOffset);
}

}  // namespace lumora
