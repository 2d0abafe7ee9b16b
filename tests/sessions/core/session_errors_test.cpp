// The error boundary that turns what an operation raises into the code it answers.
#include "sessions/core/session_errors.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "runtime/debug_output.h"

namespace lumora::testing {
namespace {

namespace code = session_code;

// What the body does, the code the boundary answers, and whether the cleanup ran.
struct BoundaryCase {
    const char* name;
    std::function<int32_t()> body;
    int32_t expected;
    bool cleaned;
};

TEST(SessionErrors, TheBoundaryAnswersTheBodysCodeOrTheErrorsAndCleansUpOnlyAfterARaise) {
    DebugOutputCapture capture;
    const BoundaryCase cases[] = {
        {"success", [] { return 0; }, 0, false},
        {"answered code", [] { return code::kNotAvailable; }, code::kNotAvailable, false},
        {"coded error", []() -> int32_t { throw BR_X(kDomainDVD, code::kEndOfStream); },
         code::kEndOfStream, true},
        // A failure must never read as success.
        {"coded error without a code", []() -> int32_t { throw BR_X(kDomainDVD, 0); },
         code::kUnexpected, true},
        {"standard exception", []() -> int32_t { throw std::runtime_error("no code"); },
         code::kUnexpected, true},
        {"anything else", []() -> int32_t { throw 7; }, code::kUnexpected, true},
    };
    for (const BoundaryCase& c : cases) {
        bool cleaned = false;
        EXPECT_EQ(CodedResult(c.body, [&] { cleaned = true; }), c.expected) << c.name;
        EXPECT_EQ(cleaned, c.cleaned) << c.name;
    }

    int calls = 0;
    EXPECT_EQ(CodedResult([&] { ++calls; }), 0) << "a body that answers nothing succeeded";
    EXPECT_EQ(calls, 1);
}

TEST(SessionErrors, CodeOfAStandardExceptionLooksForTheCodedError) {
    DebugOutputCapture capture;
    const BR_X coded(kDomainDVD, code::kCannotOpen);
    const std::exception& seen = coded;
    EXPECT_EQ(CodeOf(seen), code::kCannotOpen);
    EXPECT_EQ(CodeOf(BR_X(kDomainDVD, 0)), code::kUnexpected);
    EXPECT_EQ(CodeOf(std::logic_error("plain")), code::kUnexpected);
}

}  // namespace
}  // namespace lumora::testing
