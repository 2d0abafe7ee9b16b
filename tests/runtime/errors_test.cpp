/*
 * Checks BR_X, an error carrying a domain, a numeric code, an optional message and an explained
 * flag, along with the helpers that throw it. Without a message, what() falls back to the domain's
 * category name. Constructing with a code or text writes an EXCEPTION line to debug output, which
 * DebugOutputCapture collects for comparison. The Throw helpers each tie one domain to their code
 * and return their argument when there is no error.
 */
#include "runtime/errors.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "runtime/debug_output.h"

namespace lumora {
namespace {

TEST(BR_X, CodeOnlyErrorAnswersCategoryAndLogsDebugLine) {
    DebugOutputCapture capture;
    BR_X error(kDomainDVD, -19025);
    // No message was given, so what() answers the DVD domain's category name.
    EXPECT_STREQ(error.what(), "DVD err");
    EXPECT_EQ(error.GetCode(), -19025);
    EXPECT_EQ(error.GetDomain(), 0x44566572u);
    EXPECT_FALSE(error.IsExplained());
    // The debug line holds the text from what() followed by the code.
    EXPECT_EQ(capture.Text(), "EXCEPTION: DVD err -19025\n");
}

TEST(BR_X, DomainNames) {
    struct Case {
        ErrorDomain domain;
        const char* category;
        const char* short_name;
    } cases[] = {
        {FourCharCode("OSer"), "MacOS err", "OSErr"},
        {kDomainBR, "B.R. err", "BRErr"},
        {kDomainDVD, "DVD err", "DVDErr"},
        {kDomainCorvo, "Corvo err", "CorvoErr"},
        {kDomainMF, "MOFS err", ""},
        {kDomainHD, "HD err", ""},
        {kDomainED, "????", ""},
        {kDomainHL, "????", ""},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(BR_X::GetCategoryName(c.domain), c.category) << c.category;
        EXPECT_STREQ(BR_X::GetShortDomainName(c.domain), c.short_name) << c.category;
    }
    EXPECT_EQ(kDomainOS, 0x4F536572u);
    EXPECT_EQ(BR_X(kDomainED, 5).GetWideText(), u"????");
}

TEST(BR_X, MessageFormsAndDebugLines) {
    DebugOutputCapture capture;
    BR_X with_text(kDomainED, 5, "x");
    EXPECT_STREQ(with_text.what(), "x");
    BR_X text_only("boom");
    EXPECT_EQ(text_only.GetDomain(), kDomainBR);
    EXPECT_EQ(text_only.GetCode(), 2);
    // A text-only error goes to the BR domain with code 2 and logs just its text. With a domain,
    // the category and code follow the text.
    EXPECT_EQ(capture.Text(), "EXCEPTION: x ???? 5\nEXCEPTION: boom\n");

    BR_X silent;
    EXPECT_EQ(silent.GetDomain(), kDomainOS);
    EXPECT_EQ(silent.GetCode(), 0);
    // A default-constructed error is OS domain code 0 and writes no debug line.
    EXPECT_EQ(capture.Text(), "EXCEPTION: x ???? 5\nEXCEPTION: boom\n");
}

TEST(BR_X, NarrowAndWideMessagesAgreeOnNonAsciiText) {
    BR_X error(kDomainDVD, 1);
    // Narrow messages are read as UTF-8 when converted to the wide form, and wide ones are written
    // back as UTF-8.
    error.SetMessage(std::string("caf\xC3\xA9"));
    EXPECT_EQ(error.GetWideText(), u"caf\u00E9");
    error.SetMessage(std::u16string(u"\u65E5\u672C"));
    EXPECT_STREQ(error.what(), "\xE6\x97\xA5\xE6\x9C\xAC");
    // Bytes that are not UTF-8 still come back unchanged from what().
    error.SetMessage(std::string("\xE9t\xE9"));
    EXPECT_STREQ(error.what(), "\xE9t\xE9");
}

TEST(BR_X, AddContextGrowsOutwardAndMarksExplained) {
    BR_X error(kDomainDVD, -19025);
    // With an empty message the first context becomes the whole text. Later contexts are prefixed,
    // joined by space, colon, space.
    error.SetMessage(std::string(""));
    error.AddContext(std::string("inner"));
    EXPECT_STREQ(error.what(), "inner");
    EXPECT_TRUE(error.IsExplained());
    error.AddContext(std::u16string(u"outer"));
    EXPECT_STREQ(error.what(), "outer : inner");
    EXPECT_EQ(error.GetWideText(), u"outer : inner");
}

TEST(BR_X, CopyAndAssignmentCarryMessageAndFlag) {
    BR_X source(kDomainMF, -16001, "gone");
    source.SetExplained(true);
    BR_X copy(source);
    EXPECT_STREQ(copy.what(), "gone");
    EXPECT_TRUE(copy.IsExplained());

    BR_X target(kDomainDVD, 7, "old");
    // Assigning a code-only error drops the old message, so what() falls back to the category
    // again.
    target = BR_X(kDomainCorvo, 3);
    EXPECT_FALSE(target.HasMessage());
    EXPECT_STREQ(target.what(), "Corvo err");
    EXPECT_EQ(target.GetCode(), 3);
}

TEST(BR_X, DerivedTypes) {
    try {
        throw NullPtrReferenceError("Referencing NULL auto_ptr\n", -102);
    } catch (const InexplicableValueError& error) {
        EXPECT_EQ(error.GetDomain(), kDomainBR);
        EXPECT_EQ(error.GetCode(), -102);
        EXPECT_STREQ(error.what(), "Referencing NULL auto_ptr\n");
    }
}

template <typename F>
BR_X Caught(F f) {
    try {
        f();
    } catch (const BR_X& error) {
        return error;
    }
    ADD_FAILURE() << "nothing thrown";
    return BR_X();
}

TEST(ThrowHelpers, ThrowOnlyOnErrorWithTheirDomain) {
    // OS codes are narrowed to signed 16 bits, so 0x1FFFE gives -2 and 65535 gives -1. The false
    // and nil checks throw BR code 1, and the Msg forms replace the category text with their
    // message.
    struct Case {
        const char* name;
        void (*call)();
        ErrorDomain domain;
        int32_t code;
        const char* what;
    } cases[] = {
        {"OSErr", [] { ThrowOSErr(-43); }, kDomainOS, -43, "MacOS err"},
        {"OSErr 16 bit", [] { ThrowOSErr(0x1FFFE); }, kDomainOS, -2, "MacOS err"},
        {"IfOSErr", [] { ThrowIfOSErr(65535); }, kDomainOS, -1, "MacOS err"},
        {"IfOSErrMsg", [] { ThrowIfOSErrMsg(-19021, "m"); }, kDomainOS, -19021, "m"},
        {"OSErrMsg", [] { ThrowOSErrMsg(-36, "io"); }, kDomainOS, -36, "io"},
        {"BRErr", [] { ThrowBRErr(9); }, kDomainBR, 9, "B.R. err"},
        {"BRErrMsg", [] { ThrowBRErrMsg(9, "b"); }, kDomainBR, 9, "b"},
        {"IfFalse", [] { ThrowIfFalse(false); }, kDomainBR, 1, "B.R. err"},
        {"IfNil", [] { ThrowIfNil(static_cast<int*>(nullptr)); }, kDomainBR, 1, "B.R. err"},
        {"IfNilMsg", [] { ThrowIfNilMsg(static_cast<int*>(nullptr), "n"); }, kDomainBR, 1, "n"},
        {"Corvo", [] { ThrowIfCorvoErr(-5); }, kDomainCorvo, -5, "Corvo err"},
        {"CorvoMsg", [] { ThrowIfCorvoErrMsg(-5, "c"); }, kDomainCorvo, -5, "c"},
        {"MF", [] { ThrowIfMFErr(-16001); }, kDomainMF, -16001, "MOFS err"},
        {"MFMsg", [] { ThrowIfMFErrMsg(-16001, "f"); }, kDomainMF, -16001, "f"},
        {"DVD", [] { ThrowDVDErr(-19025); }, kDomainDVD, -19025, "DVD err"},
        {"DVDMsg", [] { ThrowDVDErrMsg(-19025, "d"); }, kDomainDVD, -19025, "d"},
        {"IfDVD", [] { ThrowIfDVDErr(-19001); }, kDomainDVD, -19001, "DVD err"},
        {"IfDVDMsg", [] { ThrowIfDVDErrMsg(-19001, "v"); }, kDomainDVD, -19001, "v"},
        {"IfEDMsg", [] { ThrowIfEDErrMsg(-54000, "SetGPRMName() - illegal index value"); },
         kDomainED, -54000, "SetGPRMName() - illegal index value"},
    };
    for (const Case& c : cases) {
        BR_X error = Caught(c.call);
        EXPECT_EQ(error.GetDomain(), c.domain) << c.name;
        EXPECT_EQ(error.GetCode(), c.code) << c.name;
        EXPECT_STREQ(error.what(), c.what) << c.name;
    }
}

TEST(ThrowHelpers, ReturnWhenThereIsNoError) {
    // 65536 has zero in its low 16 bits, so it counts as no error and comes back unchanged.
    EXPECT_EQ(ThrowIfOSErr(65536), 65536);
    EXPECT_EQ(ThrowIfOSErr(0), 0);
    EXPECT_EQ(ThrowIfOSErrMsg(0x10000, "x"), 0x10000);
    EXPECT_EQ(ThrowIfDVDErr(0), 0);
    EXPECT_EQ(ThrowIfDVDErrMsg(0, "x"), 0);
    EXPECT_EQ(ThrowIfCorvoErr(0), 0);
    EXPECT_EQ(ThrowIfMFErrMsg(0, "x"), 0);
    EXPECT_NO_THROW(ThrowIfFalse(true));
    EXPECT_NO_THROW(ThrowIfEDErrMsg(0, "x"));
    int value = 0;
    // The nil checks return the pointer, const or not, so they can wrap an expression.
    EXPECT_EQ(ThrowIfNil(&value), &value);
    const int* constant = &value;
    EXPECT_EQ(ThrowIfNilMsg(constant, "x"), constant);
}

TEST(ThrowHelpers, CodeErrorLogsThenThrowsFormattedMessage) {
    DebugOutputCapture debug;
    BR_X error = Caught([] { ThrowCodeError(-43, "abc"); });
    std::string err = debug.Text();
    EXPECT_EQ(error.GetDomain(), kDomainOS);
    EXPECT_EQ(error.GetCode(), -43);
    EXPECT_STREQ(error.what(), "Error code: -43 (abc)");
    // The throw line follows a newline in the captured text, since other debug text comes before
    // it.
    EXPECT_NE(err.find("\nThrowing exception...Error code: -43 (abc)\n"), std::string::npos) << err;
}

TEST(ThrowHelpers, TextErrorsAreRuntimeErrorsAfterALogLine) {
    DebugOutputCapture debug;
    try {
        // These helpers throw std::runtime_error carrying the given text after writing one debug
        // line.
        ThrowNilPointer("tree");
        FAIL();
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Nil pointer encountered: (tree)");
    }
    EXPECT_EQ(debug.Text(), "Throwing exception...Nil pointer encountered: (tree)\n");
    EXPECT_THROW(ThrowError(std::string("DownMix coefficient index out of range.")),
                 std::runtime_error);
}

}  // namespace
}  // namespace lumora
