/*
 * Reads the AVTree text format back into nodes by recursive descent in a single pass. ParseAVTree
 * hands the stream to an AVParser. NextToken skips blanks and comments, turns the next characters
 * into a token code and leaves that token's value in one of the parser's fields. ParseItem,
 * ParseValue, ParseTree and ParseArray then build nodes from those codes, and each value field
 * holds only until the next NextToken call, so the node is built from it first. Punctuation comes
 * back as its own character code, which keeps it apart from the named tokens numbered from 257.
 */
#include "tree/text_parser.h"

#include <charconv>
#include <clocale>
#include <cstdlib>
#include <istream>
#include <limits>
#include <stdexcept>
#include <string>

#include "runtime/assertion.h"
#include "runtime/strings.h"
#include "tree/multi_node.h"

namespace lumora {

namespace {

enum Token : int {
    kEndOfInput = 0,
    kBadToken = 257,
    kBoolToken = 258,
    kDecimalToken = 259,
    kBinaryToken = 260,
    kHexToken = 261,
    kDecimal64Token = 262,
    kBinary64Token = 263,
    kHex64Token = 264,
    kDoubleToken = 265,
    kIdentifierToken = 266,
    kStringToken = 267,
    kHexBytesToken = 268,
    kWideStringToken = 269,
};

constexpr int kEof = std::char_traits<char>::eof();

bool IsLetter(int c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(int c) {
    return c >= '0' && c <= '9';
}
bool IsNameChar(int c) {
    return IsLetter(c) || IsDigit(c) || c == '_';
}
bool IsSpace(int c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

int HexValue(int c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// strtod in the C locale, for the values from_chars reports as out of range (overflow to
// infinity, underflow to zero or a denormal), whatever locale the host has set.
double StrtodC(const std::string& text) {
    // Created once, on the first out-of-range number, and shared by every parser after that.
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    return strtod_l(text.c_str(), nullptr, cLocale);
}

// A recursive-descent reader over a stream buffer: characters are taken straight from the
// buffer's get area, and the one character of look-ahead is a peek that consumes nothing.
class AVParser {
  public:
    explicit AVParser(std::istream& in) : mIn(in), mBuf(in.rdbuf()) {}

    AVTreeNode* Parse() {
        AVTreeNodeRef root = ParseItem(NextToken());
        return root.Detach();
    }

  private:
    // Carriage return alone or before a line feed reads as one line feed.
    int Peek() {
        const int c = mBuf->sgetc();
        // Reaching the end sets eofbit on the caller's stream, because reading through the buffer
        // bypasses the stream's own state.
        if (c == kEof) mIn.setstate(std::ios::eofbit);
        return c == '\r' ? '\n' : c;
    }

    int Get() {
        const int c = mBuf->sbumpc();
        if (c == '\r') {
            // A "\r\n" pair is consumed whole, so mLine counts that line break once.
            if (mBuf->sgetc() == '\n') mBuf->sbumpc();
            return '\n';
        }
        if (c == kEof) mIn.setstate(std::ios::eofbit);
        return c;
    }

    [[noreturn]] void ParseError(const char* message) const {
        throw std::runtime_error("Error parsing AVTree: line " + std::to_string(mLine) + "; " +
                                 message);
    }

    // Returns false when the input ends inside the comment.
    bool SkipBlockComment() {
        for (;;) {
            const int c = Get();
            if (c == kEof) return false;
            if (c == '\n') ++mLine;
            if (c == '*' && Peek() == '/') {
                Get();
                return true;
            }
        }
    }

    int SkipBlanks() {
        for (;;) {
            const int c = Get();
            if (c == '\n') {
                ++mLine;
            } else if (IsSpace(c)) {
                continue;
            } else if (c == '/' && Peek() == '*') {
                Get();
                // A comment still open at the end of the input reads as the end of input.
                if (!SkipBlockComment()) return kEof;
            } else if (c == '/' && Peek() == '/') {
                int skipped = Get();
                while (skipped != kEof && skipped != '\n') skipped = Get();
                if (skipped == '\n') ++mLine;
            } else {
                return c;
            }
        }
    }

    void Take(int c) {
        // Checked before the push: a token of 4095 characters is accepted, and its 4096th
        // character throws.
        if (mToken.size() >= kMaxTokenLength) ParseError("token too long");
        mToken.push_back(static_cast<char>(c));
    }

    void TakeDigits() {
        while (IsDigit(Peek())) Take(Get());
    }

    int NextToken() {
        mToken.clear();
        const int c = SkipBlanks();
        if (c == kEof) return kEndOfInput;
        if (IsLetter(c) || c == '_') return ReadIdentifier(c);
        // A sign or a dot starts a number, so "+" or "." alone reads as the integer 0.
        if (IsDigit(c) || c == '+' || c == '-' || c == '.') return ReadNumber(c);
        if (c == '%') return ReadRadix(1, 32, kBinaryToken, kBinary64Token);
        if (c == '$') return ReadRadix(4, 8, kHexToken, kHex64Token);
        if (c == '"') return ReadString();
        return c;
    }

    int ReadIdentifier(int first) {
        Take(first);
        while (IsNameChar(Peek())) Take(Get());
        if (StringUtil::EqualNoCase(mToken, "true") || StringUtil::EqualNoCase(mToken, "false")) {
            mBool = StringUtil::EqualNoCase(mToken, "true");
            return kBoolToken;
        }
        mString = mToken;
        return kIdentifierToken;
    }

    int ReadNumber(int first) {
        Take(first);
        TakeDigits();
        // Only a leading minus, or a dot right after the integer digits, makes a double, so "-5"
        // reads as the double -5.0 while "5" and "+5" read as integers; an exponent is looked for
        // only on this path.
        if (first == '-' || Peek() == '.') {
            if (Peek() == '.') {
                Take(Get());
                TakeDigits();
            }
            if (Peek() == 'e' || Peek() == 'E') {
                Take(Get());
                if (Peek() == '+' || Peek() == '-') Take(Get());
                TakeDigits();
            }
            mDouble = ToDouble();
            return kDoubleToken;
        }
        // Only the full "ULL" suffix makes a 64-bit decimal; "12U" and "12UL" lose their suffix
        // and read as the 32-bit 12.
        if (Peek() == 'U') {
            Get();
            if (Peek() == 'L') {
                Get();
                if (Peek() == 'L') {
                    Get();
                    uint64_t value = 0;
                    // The digits build an unsigned value whose bits become the int64, so
                    // "18446744073709551615ULL" reads -1, matching the writer's unsigned form.
                    for (size_t i = DigitsStart(); i < mToken.size() && IsDigit(mToken[i]); ++i) {
                        value = value * 10 + static_cast<uint64_t>(mToken[i] - '0');
                    }
                    mInt64 = static_cast<int64_t>(value);
                    return kDecimal64Token;
                }
            }
        }
        int64_t value = 0;
        for (size_t i = DigitsStart(); i < mToken.size() && IsDigit(mToken[i]); ++i) {
            value = value * 10 + (mToken[i] - '0');
            // The 32-bit value saturates: "3000000000" reads 2147483647. Capping after each digit
            // also keeps the int64 far from its own limit.
            if (value > std::numeric_limits<int32_t>::max()) {
                value = std::numeric_limits<int32_t>::max();
            }
        }
        mInt = static_cast<int32_t>(value);
        return kDecimalToken;
    }

    // Integers convert as strtol does: an optional "+", then digits up to the first other
    // character (so a token such as ".5" that took the integer path reads 0).
    size_t DigitsStart() const { return !mToken.empty() && mToken[0] == '+' ? 1 : 0; }

    double ToDouble() const {
        const char* begin = mToken.data();
        const char* end = begin + mToken.size();
        // from_chars accepts no leading plus sign, so it is stepped over here.
        if (begin != end && *begin == '+') ++begin;
        double value = 0.0;
        auto result = std::from_chars(begin, end, value);
        if (result.ec == std::errc::result_out_of_range) return StrtodC(mToken);
        // Any other failure, such as a lone "-" that took the double path, reads as 0.0.
        if (result.ec != std::errc()) return 0.0;
        return value;
    }

    int ReadRadix(int bitsPerDigit, int shortDigits, int shortToken, int longToken) {
        uint64_t value = 0;
        int digits = 0;
        for (;;) {
            const int c = Peek();
            // Binary digits are only 0 and 1; every other radix here is read as hexadecimal, with
            // bitsPerDigit bits shifted in for each digit.
            const int d = bitsPerDigit == 1 ? (c == '0' || c == '1' ? c - '0' : -1) : HexValue(c);
            if (d < 0) break;
            Take(Get());
            value = (value << bitsPerDigit) | static_cast<uint64_t>(d);
            ++digits;
        }
        // The count includes leading zeros: "$1FF" is a 32-bit 511, but "$000000001", with nine
        // digits, is a 64-bit 1. Digits beyond 64 bits push the oldest ones out.
        if (digits > shortDigits) {
            mInt64 = static_cast<int64_t>(value);
            return longToken;
        }
        // Only the low 32 bits are kept, as an unsigned pattern, so "$FFFFFFFF" reads -1.
        mInt = static_cast<int32_t>(static_cast<uint32_t>(value));
        return shortToken;
    }

    // Reads two hexadecimal digits (or four for a "\u" unit); -1 when one is missing, leaving
    // the offending character in the stream.
    int ReadHexEscape(int count) {
        int value = 0;
        for (int i = 0; i < count; ++i) {
            const int d = HexValue(Peek());
            if (d < 0) return -1;
            Get();
            value = value * 16 + d;
        }
        return value;
    }

    int ReadString() {
        mString.clear();
        mWide.clear();
        bool wide = false;
        // first holds only for the character right after the opening quote; "\w" or "\$" anywhere
        // later is just the letter.
        for (bool first = true;; first = false) {
            int c = Get();
            if (c == kEof || c == '"') break;
            if (c != '\\') {
                PutUnit(wide, c);
                continue;
            }
            c = Get();
            switch (c) {
                case kEof:
                    return kBadToken;
                case 'n':
                    ++mLine;
                    PutUnit(wide, '\n');
                    break;
                case 'r':
                    PutUnit(wide, '\r');
                    break;
                case 't':
                    PutUnit(wide, '\t');
                    break;
                case 'x': {
                    const int value = ReadHexEscape(2);
                    if (value < 0) return kBadToken;
                    PutUnit(wide, value);
                    break;
                }
                case 'u':
                    if (wide) {
                        const int value = ReadHexEscape(4);
                        if (value < 0) return kBadToken;
                        PutUnit(wide, value);
                    } else {
                        PutUnit(wide, c);
                    }
                    break;
                case '$':
                    // mString was cleared above, so the hex bytes that follow start a fresh value.
                    if (first) return ReadHexBytes();
                    PutUnit(wide, c);
                    break;
                case 'w':
                    if (first) {
                        wide = true;
                    } else {
                        PutUnit(wide, c);
                    }
                    break;
                // Any other escaped character stands for itself, which covers \" and \\.
                default:
                    PutUnit(wide, c);
                    break;
            }
        }
        return wide ? kWideStringToken : kStringToken;
    }

    void PutUnit(bool wide, int unit) {
        if (wide) {
            // Unescaped bytes become one unit each; no UTF-8 decoding is done.
            mWide.push_back(static_cast<char16_t>(unit));
        } else {
            mString.push_back(static_cast<char>(unit));
        }
    }

    int ReadHexBytes() {
        for (;;) {
            int c = Get();
            // Blanks may separate byte pairs but not split one: "0a 1b" reads two bytes, "0 a" is
            // a bad token, and so is an end of input before the closing quote.
            while (IsSpace(c)) {
                if (c == '\n') ++mLine;
                c = Get();
            }
            if (c == '"') return kHexBytesToken;
            const int high = HexValue(c);
            const int low = HexValue(Get());
            if (high < 0 || low < 0) return kBadToken;
            mString.push_back(static_cast<char>(high * 16 + low));
        }
    }

    AVTreeNodeRef ParseItem(int token) {
        if (token != kIdentifierToken) return ParseValue(token);
        // The name is moved out before NextToken runs, since a string value would overwrite
        // mString.
        std::string name = std::move(mString);
        if (NextToken() != '=') ParseError("equals sign required");
        AVTreeNodeRef value = ParseValue(NextToken());
        // A named item is the node of its value with the name attached; any value, containers
        // included, may be named.
        value->SetName(name);
        return value;
    }

    AVTreeNodeRef ParseValue(int token) {
        switch (token) {
            case '[':
                return ParseArray();
            case '{':
                return ParseTree();
            case kBoolToken:
                return AVTreeNodeRef(new AVTreeNode({}, mBool));
            case kDecimalToken:
                return AVTreeNodeRef(new AVTreeNode({}, mInt));
            case kBinaryToken:
                return AVTreeNodeRef(new AVTreeNode({}, mInt, kDisplayBinary));
            case kHexToken:
                return AVTreeNodeRef(new AVTreeNode({}, mInt, kDisplayHex));
            case kDecimal64Token:
                return AVTreeNodeRef(new AVTreeNode({}, mInt64));
            case kBinary64Token:
                return AVTreeNodeRef(new AVTreeNode({}, mInt64, kDisplayBinary));
            case kHex64Token:
                return AVTreeNodeRef(new AVTreeNode({}, mInt64, kDisplayHex));
            case kDoubleToken:
                return AVTreeNodeRef(new AVTreeNode({}, mDouble));
            case kStringToken:
                return AVTreeNodeRef(new AVTreeStringNode({}, mString));
            case kHexBytesToken:
                return AVTreeNodeRef(new AVTreeStringNode({}, mString, kDisplayHex));
            case kWideStringToken:
                return AVTreeNodeRef(new AVTreeWideStringNode({}, mWide));
            case kEndOfInput:
                // ParseError never returns, so these cases do not fall through.
                ParseError("unexpected EOF");
            case kBadToken:
                ParseError("bad token");
            default:
                // Any other punctuation in place of a value, such as the "]" of "[1,]" or a stray
                // ";", ends here.
                throw std::runtime_error("Urecognized node at line " + std::to_string(mLine));
        }
    }

    void Enter() {
        // Depth rises before the container is built and falls after its closing bracket, so
        // kMaxParseDepth nested levels pass and one more throws.
        if (++mDepth > kMaxParseDepth) ParseError("nesting too deep");
    }

    AVTreeNodeRef ParseTree() {
        Enter();
        AVTreeNodeRef tree(new AVTree());
        auto* container = static_cast<AVTreeMultiNode*>(tree.Get());
        int token = NextToken();
        while (token != '}') {
            // Only named items belong in a tree, and input that ends inside one fails here too.
            if (token != kIdentifierToken) ParseError("identifier required");
            container->Insert(ParseItem(token));
            token = NextToken();
            // The semicolon after each item is optional.
            if (token == ';') token = NextToken();
        }
        --mDepth;
        return tree;
    }

    AVTreeNodeRef ParseArray() {
        Enter();
        AVTreeNodeRef array(new AVTreeArray());
        auto* container = static_cast<AVTreeMultiNode*>(array.Get());
        int token = NextToken();
        while (token != ']') {
            // A comma is required between elements and nowhere else: a leading or trailing comma
            // reaches ParseValue and throws.
            if (container->Count() > 0) {
                if (token != ',') ParseError("comma expected");
                token = NextToken();
            }
            container->Insert(ParseItem(token));
            token = NextToken();
        }
        --mDepth;
        return array;
    }

    std::istream& mIn;
    std::streambuf* mBuf;
    int mLine = 0;
    int mDepth = 0;
    // Raw text of the current identifier or number, bounded by kMaxTokenLength; quoted strings go
    // to mString or mWide instead.
    std::string mToken;
    bool mBool = false;
    int32_t mInt = 0;
    int64_t mInt64 = 0;
    double mDouble = 0.0;
    std::string mString;
    std::u16string mWide;
};

}  // namespace

AVTreeNode* ParseAVTree(std::istream& in) {
    // Reads go straight to the stream's buffer, so one must be attached.
    LUMORA_CHECK(in.rdbuf() != 0);
    AVParser parser(in);
    return parser.Parse();
}

}  // namespace lumora
