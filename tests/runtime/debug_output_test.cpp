/*
 * Checks the debug output channel. DebugOutputCapture objects collect text while alive and nest
 * like a stack, and long formatted lines are cut. The LUMORA_DEBUG environment variable controls
 * echoing to standard error and the reported level.
 */
#include "runtime/debug_output.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace lumora {
namespace {

TEST(DebugOutput, CapturesNestAndRestore) {
    DebugOutputCapture outer;
    DebugOutput("a");
    {
        DebugOutputCapture inner;
        DebugPrintf("%d-%s", 7, "b");
        // While the inner capture lives the outer one receives nothing; it resumes once the inner
        // capture is destroyed.
        EXPECT_EQ(inner.Text(), "7-b");
    }
    DebugOutput("c");
    EXPECT_EQ(outer.Text(), "ac");
}

TEST(DebugOutput, CutsLongLinesToTheBuffer) {
    DebugOutputCapture capture;
    std::string long_text(2000, 'x');
    DebugPrintf("%s", long_text.c_str());
    // Formatted text of 2000 characters is cut to 511.
    EXPECT_EQ(capture.Text(), std::string(511, 'x'));
}

TEST(DebugOutput, StandardErrorOnlyWhenTheVariableSaysSo) {
    struct Case {
        const char* value;
        bool on;
    } cases[] = {{nullptr, false}, {"", false}, {"0", false}, {"1", true}, {"yes", true}};
    // Unset, empty and 0 leave standard error silent, while 1 and yes turn echoing on.
    for (const Case& c : cases) {
        if (c.value) {
            setenv("LUMORA_DEBUG", c.value, 1);
        } else {
            unsetenv("LUMORA_DEBUG");
        }
        ::testing::internal::CaptureStderr();
        DebugOutput("line\n");
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.on ? "line\n" : "")
            << (c.value ? c.value : "unset");
    }
    unsetenv("LUMORA_DEBUG");
}

TEST(DebugOutput, LevelFollowsTheVariableAndTheHook) {
    struct Case {
        const char* value;
        bool hook;
        int level;
    } cases[] = {{nullptr, false, 0}, {"0", false, 0},  {nullptr, true, 1}, {"0", true, 1},
                 {"yes", false, 1},   {"1", false, 1},  {"3", false, 3},    {"3", true, 3},
                 {"-2", false, 1},    {"250", false, 9}};
    // An active capture raises level 0 to 1 but leaves a set level alone. The values yes and -2
    // both count as 1, and 250 is capped at 9.
    for (const Case& c : cases) {
        if (c.value) {
            setenv("LUMORA_DEBUG", c.value, 1);
        } else {
            unsetenv("LUMORA_DEBUG");
        }
        std::optional<DebugOutputCapture> capture;
        if (c.hook) capture.emplace();
        EXPECT_EQ(DebugOutputLevel(), c.level)
            << (c.value ? c.value : "unset") << (c.hook ? " with a hook" : "");
    }
    unsetenv("LUMORA_DEBUG");
}

}  // namespace
}  // namespace lumora
