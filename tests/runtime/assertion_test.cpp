/*
 * Checks how Assert, ReportFailedCheck and the LUMORA_REQUIRE and LUMORA_CHECK macros act under
 * the process-wide mode bits. The bits select logging to standard error, throwing
 * AssertionException, calling the installed handler, or exiting. Modes and handler are global, so
 * the fixture saves both in SetUp and restores them in TearDown.
 */
#include "runtime/assertion.h"

#include <gtest/gtest.h>

#include <vector>

namespace lumora {
namespace {

// Restores the process-wide settings each test changes.
class AssertionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_modes_ = AssertionModes();
        // Installing nullptr clears the handler for the test and also returns the handler to
        // restore later.
        saved_handler_ = SetAssertionHandler(nullptr);
    }
    void TearDown() override {
        SetAssertionModes(saved_modes_);
        SetAssertionHandler(saved_handler_);
    }

  private:
    uint32_t saved_modes_ = 0;
    AssertionHandler saved_handler_ = nullptr;
};

// Every report uses this one format: expression, file, line and level.
constexpr const char* kLine =
    "Assertion failed: tree, FILE: ..\\..\\AVTree\\EditorTemplates, LINE: 873, LEVEL: 128";

TEST_F(AssertionTest, DefaultLogsTheLineThenThrows) {
    EXPECT_EQ(AssertionModes(), kAssertLog | kAssertThrow);
    ::testing::internal::CaptureStderr();
    try {
        Assert("tree", "..\\..\\AVTree\\EditorTemplates", 873, 128);
        FAIL() << "no exception";
    } catch (const AssertionException& error) {
        EXPECT_STREQ(error.what(), kLine);
        EXPECT_EQ(error.Expression(), "tree");
        EXPECT_EQ(error.Line(), 873);
        EXPECT_EQ(error.Level(), 128);
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), std::string(kLine) + "\n");
}

std::vector<std::string> g_calls;
// Formats with FormatAssertion so a recorded call can be compared with the logged line format.
void Record(const char* expression, const char* file, int32_t line, int32_t level) {
    g_calls.push_back(FormatAssertion(expression, file, line, level));
}

TEST_F(AssertionTest, CallbackOnlyReturnsWithoutOutput) {
    g_calls.clear();
    SetAssertionModes(kAssertCallback);
    SetAssertionHandler(Record);
    ::testing::internal::CaptureStderr();
    Assert("x > 0", "a.cpp", 12, 128);
    // Without the log bit nothing reaches standard error, and without the throw bit Assert simply
    // returns.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0], "Assertion failed: x > 0, FILE: a.cpp, LINE: 12, LEVEL: 128");
}

TEST_F(AssertionTest, AReportedCheckNeverThrowsNorEndsTheProcess) {
    g_calls.clear();
    SetAssertionHandler(Record);
    for (uint32_t modes : {kAssertDefaultModes, kAssertThrow | kAssertAbort | kAssertCallback}) {
        SetAssertionModes(modes);
        ::testing::internal::CaptureStderr();
        ReportFailedCheck("false", "numbering.cpp", 40);
        // The line is logged even when the mode set lacks kAssertLog, and neither the throw bit
        // nor the abort bit takes effect.
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  "Assertion failed: false, FILE: numbering.cpp, LINE: 40, LEVEL: 128\n");
    }
    // Only one of the two mode sets ends in a handler call.
    EXPECT_EQ(g_calls.size(), 1u);
}

TEST_F(AssertionTest, ARequiredCheckAlwaysThrowsAndNeverEndsTheProcess) {
    int value = 1;
    for (uint32_t modes : {0u, uint32_t{kAssertLog}, kAssertAbort | kAssertThrow}) {
        SetAssertionModes(modes);
        ::testing::internal::CaptureStderr();
        EXPECT_NO_THROW(LUMORA_REQUIRE(value == 1));
        try {
            LUMORA_REQUIRE(value == 2);
            ADD_FAILURE() << "no exception with modes " << modes;
        } catch (const AssertionException& error) {
            EXPECT_EQ(error.Expression(), "value == 2");
        }
        const std::string logged = ::testing::internal::GetCapturedStderr();
        // Only the log bit decides whether a line is printed. The throw happens in every mode,
        // including 0 and abort.
        EXPECT_EQ(logged.empty(), (modes & kAssertLog) == 0) << modes;
    }
}

TEST_F(AssertionTest, CheckMacroReportsOnlyFailures) {
    SetAssertionModes(kAssertThrow);
    int value = 1;
    EXPECT_NO_THROW(LUMORA_CHECK(value == 1));
    try {
        LUMORA_CHECK(value == 2);
        FAIL() << "no exception";
    } catch (const AssertionException& error) {
        EXPECT_EQ(error.Expression(), "value == 2");
        // The macro reports at kAssertLevel, and levels below 128 are switched off.
        EXPECT_EQ(error.Level(), kAssertLevel);
    }
    EXPECT_TRUE(AssertLevelEnabled(128));
    EXPECT_FALSE(AssertLevelEnabled(127));
}

TEST_F(AssertionTest, AbortModeEndsTheProcessWithStatusThree) {
    // The threadsafe style runs the death case in a fresh process, so the exit ends only that
    // child. Its standard error is matched against the regex.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            SetAssertionModes(kAssertAbort);
            Assert("tree", "..\\..\\AVTree\\EditorTemplates", 873, 128);
        },
        ::testing::ExitedWithCode(3),
        "Assertion failed: tree, FILE: .*EditorTemplates, LINE: 873, LEVEL: 128");
}

}  // namespace
}  // namespace lumora
