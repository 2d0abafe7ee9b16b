/*
 * Case-insensitive comparison and text conversion between UTF-8 narrow strings and 16-bit wide
 * strings. Every comparison entry point, whatever mix of string views and zero-terminated strings
 * it takes, reduces both sides to a pointer and a length and runs the same folded walk, with a
 * null C string counting as empty. The UTF conversions share one decoder and two encoders: the
 * strict path rejects the whole input at the first bad sequence, and the lenient paths emit U+FFFD
 * instead. The byte-wise narrow and wide functions ignore encoding and work unit by unit.
 */
#include "runtime/strings.h"

#include <cstring>

namespace lumora::StringUtil {
namespace {

// Only ASCII 'A' to 'Z' are folded, and bytes 0x80 and above come back unchanged, so letters
// outside ASCII compare by their exact UTF-8 bytes.
unsigned Fold(char c) {
    auto byte = static_cast<unsigned char>(c);
    return (byte >= 'A' && byte <= 'Z') ? byte + ('a' - 'A') : byte;
}

// One walk for every pairing: a string view knows its end, a C string ends at its zero byte.
int CompareFolded(const char* a, std::size_t a_length, const char* b, std::size_t b_length) {
    // Example: "ab" against "ABC" matches over the 2 common bytes and then answers (2 - 2) - (3 -
    // 2) = -1, so the prefix sorts first.
    std::size_t common = a_length < b_length ? a_length : b_length;
    for (std::size_t i = 0; i < common; ++i) {
        int difference = static_cast<int>(Fold(a[i])) - static_cast<int>(Fold(b[i]));
        if (difference != 0) return difference;
    }
    return static_cast<int>(a_length - common) - static_cast<int>(b_length - common);
}

// A null pointer gets length 0, so CompareFolded never reads through it.
std::size_t CLength(const char* text) {
    return text ? std::strlen(text) : 0;
}

constexpr char16_t kReplacement = 0xFFFD;

void AppendUtf8(std::string& out, char32_t code) {
    // Each range uses the standard UTF-8 layout, for example U+00E9 becomes 0xC3 0xA9. Nothing is
    // range-checked here; the callers in this file pass only values up to U+10FFFF.
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

// Values from U+10000 up become a surrogate pair: U+1F600 minus 0x10000 is 0xF600, which gives
// 0xD83D and 0xDE00.
void AppendUtf16(std::u16string& out, char32_t code) {
    if (code < 0x10000) {
        out.push_back(static_cast<char16_t>(code));
    } else {
        code -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 | (code >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 | (code & 0x3FF)));
    }
}

// Decodes one UTF-8 sequence at text[pos]; answers its length, or 0 when it is not well formed
// (overlong forms, surrogates and values above U+10FFFF included).
std::size_t DecodeUtf8(std::string_view text, std::size_t pos, char32_t& code) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned lead = byte(pos);
    std::size_t length;
    char32_t minimum;
    if (lead < 0x80) {
        code = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, code = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, code = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, code = lead & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is refused before any of its continuation bytes
    // are read.
    if (text.size() - pos < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        unsigned next = byte(pos + i);
        if ((next & 0xC0) != 0x80) return 0;
        code = (code << 6) | (next & 0x3F);
    }
    // Example: 0xC0 0x80 decodes to 0, which is below the two-byte minimum 0x80, so this overlong
    // form is refused.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

}  // namespace

bool EqualNoCase(std::string_view a, std::string_view b) {
    // The sizes are checked first, so the length term of the folded walk is 0 here.
    return a.size() == b.size() && CompareFolded(a.data(), a.size(), b.data(), b.size()) == 0;
}

bool EqualNoCaseStringCStr(std::string_view a, const char* b) {
    // A null C string is treated as empty, so null and "" compare equal.
    return EqualNoCase(a, std::string_view(b ? b : ""));
}

bool EqualNoCaseCStrString(const char* a, std::string_view b) {
    return EqualNoCase(std::string_view(a ? a : ""), b);
}

bool EqualNoCaseCStr(const char* a, const char* b) {
    return EqualNoCase(std::string_view(a ? a : ""), std::string_view(b ? b : ""));
}

int CompareNoCase(std::string_view a, std::string_view b) {
    return CompareFolded(a.data(), a.size(), b.data(), b.size());
}

int CompareNoCaseStringCStr(std::string_view a, const char* b) {
    return CompareFolded(a.data(), a.size(), b, CLength(b));
}

int CompareNoCaseCStrString(const char* a, std::string_view b) {
    return CompareFolded(a, CLength(a), b.data(), b.size());
}

int CompareNoCaseCStr(const char* a, const char* b) {
    return CompareFolded(a, CLength(a), b, CLength(b));
}

void LowerCase(std::string& text) {
    for (char& c : text) c = static_cast<char>(Fold(c));
}

std::string ToNarrow(std::u16string_view wide) {
    std::string narrow(wide.size(), '\0');
    // Example: the unit 0x0141 keeps only its low byte, 0x41.
    for (std::size_t i = 0; i < wide.size(); ++i) narrow[i] = static_cast<char>(wide[i] & 0xFF);
    return narrow;
}

std::u16string ToWide(std::string_view narrow) {
    std::u16string wide(narrow.size(), u'\0');
    for (std::size_t i = 0; i < narrow.size(); ++i) {
        wide[i] = static_cast<char16_t>(static_cast<unsigned char>(narrow[i]));
    }
    return wide;
}

bool IsAllNarrow(std::u16string_view wide) {
    for (char16_t unit : wide) {
        if (unit > 0xFF) return false;
    }
    return true;
}

bool WideToNarrowIfPossible(std::u16string_view wide, std::string& narrow) {
    if (!IsAllNarrow(wide)) return false;
    narrow = ToNarrow(wide);
    return true;
}

std::u16string SwapWideBytes(std::u16string_view wide) {
    std::u16string swapped(wide);
    // Example: 0x1234 becomes 0x3412. The shift is done in int, and the cast drops the bits above
    // 16.
    for (char16_t& unit : swapped) unit = static_cast<char16_t>((unit << 8) | (unit >> 8));
    return swapped;
}

bool TryUtf8ToUtf16(std::string_view utf8, std::u16string& utf16) {
    // The result is built in a local string and moved out only at the end, so a failure leaves
    // utf16 untouched.
    std::u16string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        char32_t code;
        std::size_t length = DecodeUtf8(utf8, pos, code);
        if (length == 0) return false;
        AppendUtf16(out, code);
        pos += length;
    }
    utf16 = std::move(out);
    return true;
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        char32_t code;
        std::size_t length = DecodeUtf8(utf8, pos, code);
        // Only one byte is skipped per failure, so each byte that cannot start a valid sequence
        // yields its own U+FFFD.
        if (length == 0) {
            out.push_back(kReplacement);
            ++pos;
        } else {
            AppendUtf16(out, code);
            pos += length;
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        char32_t unit = utf16[i];
        // A high surrogate followed by a low one is combined and both units are consumed: D83D
        // DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            AppendUtf8(out, kReplacement);
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}

bool CodePageToWide(std::string_view narrow, std::u16string& wide) {
    // Only the strict UTF-8 path is used, and no code page is consulted.
    return TryUtf8ToUtf16(narrow, wide);
}

bool WideToCodePage(std::u16string_view wide, std::string& narrow, uint32_t /*code_page*/) {
    // The code page argument is ignored, and the result is always UTF-8.
    narrow = Utf16ToUtf8(wide);
    return true;
}

std::size_t WideLength(const char16_t* text) {
    if (!text) return 0;
    std::size_t length = 0;
    while (text[length] != 0) ++length;
    return length;
}

char16_t* WideCopyPad(char16_t* destination, const char16_t* source, std::size_t count) {
    if (!destination || !source) return destination;
    std::size_t i = 0;
    for (; i < count && source[i] != 0; ++i) destination[i] = source[i];
    // Fills with zeros whatever the source did not cover; a source of count or more units leaves
    // nothing to zero and no terminator.
    for (; i < count; ++i) destination[i] = 0;
    return destination;
}

}  // namespace lumora::StringUtil
