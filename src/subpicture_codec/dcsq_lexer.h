// Splits display-control script text into tokens, counting lines for error messages.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lumora {

/// One token of a display-control script.
struct DCSQToken {
    enum Kind { kEnd, kNumber, kKeyword, kWord, kCharacter };
    Kind kind = kEnd;
    std::int32_t number = 0;  ///< a number's value (32-bit, wrapping)
    std::string text;         ///< a keyword's text
    char character = 0;       ///< a single character token
};

/// Reads tokens from script text; white space and "#", "//" and "/* */" comments are skipped.
class DCSQScriptLexer {
  public:
    explicit DCSQScriptLexer(std::string_view text) : mText(text) {}

    DCSQToken Next();
    /// Lines read so far, from 1; line feeds inside "/* */" comments are not counted.
    int Line() const { return mLine; }

  private:
    void SkipSpaceAndComments();
    bool AtEnd() const { return mPosition >= mText.size(); }
    char Peek(std::size_t ahead = 0) const {
        return mPosition + ahead < mText.size() ? mText[mPosition + ahead] : '\0';
    }

    std::string_view mText;
    std::size_t mPosition = 0;
    int mLine = 1;
};

}  // namespace lumora
