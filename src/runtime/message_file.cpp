/*
 * Reads a 16-bit text file of message lines and returns the text of the line carrying a given
 * code. The constructor settles the byte order from an optional mark, ReadUnit assembles each unit
 * in that order, ReadLine splits the units into lines, and FindEntry hands each line to
 * ParseMessageLine until a code matches. The stream position is shared state: FindEntry never
 * rewinds, so a second lookup on the same object continues after the first.
 */
#include "runtime/message_file.h"

#include <cstdlib>

namespace lumora {
namespace {

constexpr char16_t kEndOfText = 0xFFFF;

bool IsWhite(char16_t unit) {
    return unit == u' ' || unit == u'\t' || unit == u'\n' || unit == u'\v' || unit == u'\f' ||
           unit == u'\r';
}

std::size_t SkipWhite(std::u16string_view line, std::size_t pos) {
    while (pos < line.size() && IsWhite(line[pos])) ++pos;
    return pos;
}

std::size_t SkipToken(std::u16string_view line, std::size_t pos) {
    while (pos < line.size() && !IsWhite(line[pos])) ++pos;
    return pos;
}

}  // namespace

MessageLine ParseMessageLine(std::u16string_view line) {
    MessageLine parsed;
    std::size_t code_start = SkipWhite(line, 0);
    std::size_t code_end = SkipToken(line, code_start);
    std::string code;
    for (std::size_t i = code_start; i < code_end; ++i) {
        // Only the low byte of each unit is kept, which is enough for the ASCII digits and sign
        // that strtol reads; a token that is not a number gives 0.
        code.push_back(static_cast<char>(line[i] & 0xFF));
    }
    long value = std::strtol(code.c_str(), nullptr, 10);
    parsed.code = static_cast<int32_t>(value);
    // The second token is skipped unread; for "12 NAME Text here" the code is 12 and the text is
    // "Text here".
    std::size_t word_end = SkipToken(line, SkipWhite(line, code_end));
    std::size_t text_start = SkipWhite(line, word_end);
    parsed.text = std::u16string(line.substr(text_start));
    return parsed;
}

CErrorMapFile::CErrorMapFile(const std::string& path) : file_(path, std::ios::binary) {
    char16_t mark = 0;
    // The first unit is read big-endian, so the bytes FF FE arrive as 0xFFFE and mean
    // little-endian.
    if (!ReadUnit(mark)) return;
    if (mark == 0xFFFE) {
        little_endian_ = true;
    } else if (mark != 0xFEFF) {
        file_.clear();
        // With no mark, the stream is rewound so that the first unit is read again as text.
        file_.seekg(0);
        at_end_ = !file_;
    }
}

bool CErrorMapFile::ReadUnit(char16_t& unit) {
    if (at_end_) return false;
    char bytes[2];
    if (!file_.read(bytes, 2)) {
        at_end_ = true;
        return false;
    }
    auto high = static_cast<unsigned char>(bytes[little_endian_ ? 1 : 0]);
    auto low = static_cast<unsigned char>(bytes[little_endian_ ? 0 : 1]);
    unit = static_cast<char16_t>((high << 8) | low);
    return true;
}

bool CErrorMapFile::IsLineEnd(char16_t unit) {
    return unit == u'\n' || unit == u'\r' || unit == u'\u2028';
}

bool CErrorMapFile::ReadLine(std::u16string& line) {
    line.clear();
    char16_t unit;
    bool read_any = false;
    while (ReadUnit(unit)) {
        if (unit == kEndOfText) {
            at_end_ = true;
            break;
        }
        read_any = true;
        // A CR LF pair ends the line at the CR and then yields an empty line, which parses as code
        // 0.
        if (IsLineEnd(unit)) return true;
        line.push_back(unit);
    }
    // An unended last line still counts; a 0xFFFF unit stops all further reading but keeps any
    // text read before it.
    return read_any;
}

std::u16string CErrorMapFile::FindEntry(int32_t code) {
    std::u16string line;
    while (ReadLine(line)) {
        MessageLine parsed = ParseMessageLine(line);
        if (parsed.code == code) return parsed.text;
    }
    return {};
}

}  // namespace lumora
