#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lumora::StringUtil {

// Narrow text is UTF-8; wide text is 16-bit units (UTF-16 where it is real text).

/// True when both strings have the same length and match with ASCII letters folded.
bool EqualNoCase(std::string_view a, std::string_view b);
/// As EqualNoCase, for a string and a zero-terminated string.
bool EqualNoCaseStringCStr(std::string_view a, const char* b);
/// As EqualNoCase, for a zero-terminated string and a string.
bool EqualNoCaseCStrString(const char* a, std::string_view b);
/// As EqualNoCase, for two zero-terminated strings.
bool EqualNoCaseCStr(const char* a, const char* b);

/// Three-way compare with ASCII letters folded: the first differing folded byte (a - b), else
/// the difference of the bytes left over, so a prefix sorts first.
int CompareNoCase(std::string_view a, std::string_view b);
/// As CompareNoCase, for a string and a zero-terminated string.
int CompareNoCaseStringCStr(std::string_view a, const char* b);
/// As CompareNoCase, for a zero-terminated string and a string.
int CompareNoCaseCStrString(const char* a, std::string_view b);
/// As CompareNoCase, for two zero-terminated strings.
int CompareNoCaseCStr(const char* a, const char* b);

/// Lower-cases 'A' to 'Z' in place; other bytes are left alone.
void LowerCase(std::string& text);

/// One byte per unit: the low byte of every unit (the high byte is dropped).
std::string ToNarrow(std::u16string_view wide);
/// One unit per byte, the byte's value 0 to 255 (byte-wise widening for legacy 8-bit text).
std::u16string ToWide(std::string_view narrow);
/// True when every unit's high byte is zero (also for the empty string).
bool IsAllNarrow(std::u16string_view wide);
/// When IsAllNarrow holds, stores ToNarrow(wide) and returns true; else leaves narrow unchanged.
bool WideToNarrowIfPossible(std::u16string_view wide, std::string& narrow);
/// A copy with the two bytes of every unit exchanged.
std::u16string SwapWideBytes(std::u16string_view wide);

/// Strict UTF-8 to UTF-16; false (output unchanged) on an invalid or truncated sequence.
bool TryUtf8ToUtf16(std::string_view utf8, std::u16string& utf16);
/// UTF-8 to UTF-16; each byte of an invalid sequence becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);
/// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view utf16);

/// Converts the system's multibyte text (UTF-8) to wide text; false, output unchanged, when the
/// text is not valid UTF-8 (callers then fall back to ToWide).
bool CodePageToWide(std::string_view narrow, std::u16string& wide);
/// Converts wide text to the system's multibyte text (UTF-8, whatever the code page asked for);
/// units that cannot be represented come out as U+FFFD. Always succeeds.
bool WideToCodePage(std::u16string_view wide, std::string& narrow, uint32_t code_page = 0);

/// Units before the terminator of a zero-terminated wide string; 0 for null.
std::size_t WideLength(const char16_t* text);
/// Copies at most count units up to the source's terminator into a fixed field and zero-fills the
/// rest; adds no terminator when the source fills the field. Null arguments change nothing.
char16_t* WideCopyPad(char16_t* destination, const char16_t* source, std::size_t count);

}  // namespace lumora::StringUtil
