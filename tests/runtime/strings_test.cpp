/*
 * Checks StringUtil: case-insensitive compare and equality in all four pairings of std::string and
 * C string, ASCII-only lowercasing, UTF-8 and UTF-16 conversion in strict and replacing forms,
 * byte-wise widening and narrowing, code page conversion through UTF-8, and helpers for
 * fixed-width wide fields.
 */
#include "runtime/strings.h"

#include <gtest/gtest.h>

namespace lumora {
namespace {

using namespace StringUtil;

// The result is the difference of the first unequal bytes after ASCII folding, or the length
// difference when one string is a prefix of the other. So "Zeta" against "alpha" gives 'z' - 'a' =
// 25, and 0xC9 against 0xE9 gives -32.
TEST(StringUtil, CaseInsensitiveCompareEveryPairing) {
    struct Case {
        const char* a;
        const char* b;
        int result;
    } cases[] = {
        {"abc", "ABC", 0}, {"abc", "abd", -1},    {"abc", "ab", 1},      {"a", "ab", -1},
        {"", "", 0},       {"Zeta", "alpha", 25}, {"\xC9", "\xE9", -32},  // bytes above 0x7F are
                                                                          // not folded
    };
    for (const Case& c : cases) {
        std::string a(c.a), b(c.b);
        EXPECT_EQ(CompareNoCase(a, b), c.result) << c.a << " " << c.b;
        EXPECT_EQ(CompareNoCaseStringCStr(a, c.b), c.result) << c.a << " " << c.b;
        EXPECT_EQ(CompareNoCaseCStrString(c.a, b), c.result) << c.a << " " << c.b;
        EXPECT_EQ(CompareNoCaseCStr(c.a, c.b), c.result) << c.a << " " << c.b;
        bool equal = c.result == 0;
        EXPECT_EQ(EqualNoCase(a, b), equal);
        EXPECT_EQ(EqualNoCaseStringCStr(a, c.b), equal);
        EXPECT_EQ(EqualNoCaseCStrString(c.a, b), equal);
        EXPECT_EQ(EqualNoCaseCStr(c.a, c.b), equal);
    }
}

TEST(StringUtil, StringObjectsMayHoldZeroBytes) {
    std::string with_zero("a\0b", 3);
    EXPECT_FALSE(EqualNoCaseStringCStr(with_zero, "a"));
    // The std::string side is compared at its full length of 3, zero byte included, so against the
    // 1-character "a" the length difference is 2.
    EXPECT_EQ(CompareNoCaseStringCStr(with_zero, "a"), 2);
    EXPECT_TRUE(EqualNoCase(with_zero, std::string("A\0B", 3)));
}

TEST(StringUtil, LowerCaseTouchesOnlyAsciiLetters) {
    std::string text = "Movie.M2V \xC9";
    LowerCase(text);
    EXPECT_EQ(text, "movie.m2v \xC9");
}

TEST(StringUtil, Utf8AndUtf16BothWays) {
    struct Case {
        const char* utf8;
        std::u16string utf16;
    } cases[] = {
        {"", u""},
        {"DVDVolume", u"DVDVolume"},
        {"caf\xC3\xA9", u"caf\u00E9"},
        {"\xE6\x97\xA5\xE6\x9C\xAC", u"\u65E5\u672C"},
        {"\xF0\x9F\x8E\xAC", u"\U0001F3AC"},  // outside the BMP: a surrogate pair
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
        EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8) << c.utf8;
        std::u16string strict;
        EXPECT_TRUE(TryUtf8ToUtf16(c.utf8, strict));
        EXPECT_EQ(strict, c.utf16);
    }
}

TEST(StringUtil, MalformedUtf8IsRefusedOrReplaced) {
    // These are a lead byte with no continuation, an overlong form, an encoded surrogate, a value
    // above U+10FFFF, and a stray continuation byte.
    const char* bad[] = {"\xE9", "\xC3", "\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "a\x80"};
    for (const char* text : bad) {
        std::u16string out = u"kept";
        // On failure the strict forms leave the output as it was.
        EXPECT_FALSE(TryUtf8ToUtf16(text, out)) << text;
        EXPECT_EQ(out, u"kept");
        EXPECT_FALSE(CodePageToWide(text, out));
        EXPECT_NE(Utf8ToUtf16(text).find(u'\uFFFD'), std::u16string::npos);
    }
    // A lone high surrogate becomes the UTF-8 form of U+FFFD.
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

TEST(StringUtil, ByteWiseWideningKeepsByteValues) {
    // Each byte widens to the unit of the same value, and narrowing keeps only the low byte, so
    // 0x4141 becomes 'A'.
    EXPECT_EQ(ToWide("A\xE9"), std::u16string(u"A\u00E9"));
    EXPECT_TRUE(IsAllNarrow(ToWide("\xE9\xFF")));
    EXPECT_EQ(ToNarrow(ToWide("\x01\x80\xFF")), "\x01\x80\xFF");
    EXPECT_EQ(ToNarrow(u"\u4141B"), "AB");
    EXPECT_FALSE(IsAllNarrow(u"\u0100"));
    EXPECT_TRUE(IsAllNarrow(u""));

    std::string narrow = "unchanged";
    // When a unit does not fit in a byte, the output is left unchanged and false is returned.
    EXPECT_FALSE(WideToNarrowIfPossible(u"\u65E5", narrow));
    EXPECT_EQ(narrow, "unchanged");
    EXPECT_TRUE(WideToNarrowIfPossible(u"ok", narrow));
    EXPECT_EQ(narrow, "ok");
    // The two bytes of each unit are swapped.
    EXPECT_EQ(SwapWideBytes(u"\u0041\u1234"), u"\u4100\u3412");
}

TEST(StringUtil, CodePageConversionsUseUtf8) {
    std::u16string wide;
    EXPECT_TRUE(CodePageToWide("", wide));
    EXPECT_EQ(wide, u"");
    EXPECT_TRUE(CodePageToWide("\xC3\xA9t\xC3\xA9", wide));
    EXPECT_EQ(wide, u"\u00E9t\u00E9");
    std::string narrow;
    EXPECT_TRUE(WideToCodePage(u"\u00E9t\u00E9", narrow, 0));
    EXPECT_EQ(narrow, "\xC3\xA9t\xC3\xA9");
}

TEST(StringUtil, FixedWideFields) {
    char16_t field[5] = {9, 9, 9, 9, 9};
    const char16_t source[] = u"ab";
    // Units after the source's end are filled with zeros, and the destination is returned.
    EXPECT_EQ(WideCopyPad(field, source, 5), field);
    EXPECT_EQ(std::u16string(field, 5), std::u16string(u"ab\0\0\0", 5));

    char16_t tight[3] = {9, 9, 9};
    // A source longer than the field is cut to its width, with no terminator added.
    WideCopyPad(tight, u"abcdef", 3);
    EXPECT_EQ(std::u16string(tight, 3), u"abc");
    // A null destination returns null, and a null source leaves the field untouched.
    EXPECT_EQ(WideCopyPad(nullptr, source, 3), nullptr);
    EXPECT_EQ(WideCopyPad(tight, nullptr, 3), tight);
    EXPECT_EQ(std::u16string(tight, 3), u"abc");

    EXPECT_EQ(WideLength(u"abc"), 3u);
    EXPECT_EQ(WideLength(nullptr), 0u);
}

}  // namespace
}  // namespace lumora
