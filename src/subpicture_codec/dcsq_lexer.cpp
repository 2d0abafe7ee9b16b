/*
 * Splits script text into tokens one call at a time. Before each token it skips white space and
 * comments and counts line feeds for error messages. A token is a number, a word or a single
 * character; a word matching one of kKeywords exactly, with the same case, becomes a keyword
 * token.
 */
#include "subpicture_codec/dcsq_lexer.h"

#include <array>

namespace lumora {
namespace {

bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

constexpr std::array<std::string_view, 10> kKeywords = {
    "CMD_START", "CMD_END",   "FSTA_DSP",  "STA_DSP",   "STP_DSP",
    "SET_COLOR", "SET_CONTR", "SET_DAREA", "SET_DSPXA", "CHG_COLCON"};

}  // namespace

// '#' and '//' comments stop before their line feed, so the next pass of the loop counts it.
void DCSQScriptLexer::SkipSpaceAndComments() {
    while (!AtEnd()) {
        const char c = Peek();
        if (IsSpace(c)) {
            if (c == '\n') ++mLine;
            ++mPosition;
        } else if (c == '#' || (c == '/' && Peek(1) == '/')) {
            while (!AtEnd() && Peek() != '\n') ++mPosition;
        } else if (c == '/' && Peek(1) == '*') {
            // Line feeds inside these comments are not counted; an open one runs to the end.
            const std::size_t close = mText.find("*/", mPosition + 2);
            mPosition = close == std::string_view::npos ? mText.size() : close + 2;
        } else {
            return;
        }
    }
}

// Returns a kEnd token once the text is used up.
DCSQToken DCSQScriptLexer::Next() {
    SkipSpaceAndComments();
    DCSQToken token;
    if (AtEnd()) return token;
    const char c = Peek();
    // A '-' starts a number even with no digit after it, and that number is 0. Digits accumulate
    // modulo 2^32 and the sign is applied in the same wraparound, so "-5" becomes 4294967291,
    // which casts back to -5.
    if (c == '-' || IsDigit(c)) {
        token.kind = DCSQToken::kNumber;
        const bool negative = c == '-';
        if (negative) ++mPosition;
        std::uint32_t value = 0;
        while (!AtEnd() && IsDigit(Peek()))
            value = value * 10 + static_cast<std::uint32_t>(mText[mPosition++] - '0');
        if (negative) value = 0u - value;
        token.number = static_cast<std::int32_t>(value);
        return token;
    }
    if (IsLetter(c)) {
        const std::size_t start = mPosition;
        while (!AtEnd() && (IsLetter(Peek()) || IsDigit(Peek()) || Peek() == '_')) ++mPosition;
        const std::string_view word = mText.substr(start, mPosition - start);
        token.kind = DCSQToken::kWord;
        for (std::string_view keyword : kKeywords) {
            if (word == keyword) {
                token.kind = DCSQToken::kKeyword;
                token.text = keyword;
            }
        }
        return token;
    }
    // Any other byte, including one outside ASCII, is a one-character token.
    token.kind = DCSQToken::kCharacter;
    token.character = c;
    ++mPosition;
    return token;
}

}  // namespace lumora
