#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

namespace lumora {

/// One parsed line of a message file: "<code> <word> <text>".
struct MessageLine {
    int32_t code = 0;
    std::u16string text;
};

/// Splits one line (without its end) into code, word and text; a line without a number reads 0.
MessageLine ParseMessageLine(std::u16string_view line);

/// Reader of one message file: 16-bit text, FF FE little-endian, FE FF or no mark big-endian.
class CErrorMapFile {
  public:
    /// Opens the file; a file that cannot be opened reads as empty.
    explicit CErrorMapFile(const std::string& path);

    /// The text of the first line with the code, or an empty text.
    std::u16string FindEntry(int32_t code);

  private:
    // Reads one unit into `unit`; false at the end of the file or on a read error.
    bool ReadUnit(char16_t& unit);
    // Reads up to a line end; false when nothing was left to read.
    bool ReadLine(std::u16string& line);
    static bool IsLineEnd(char16_t unit);

    std::ifstream file_;
    bool little_endian_ = false;
    bool at_end_ = false;
};

}  // namespace lumora
