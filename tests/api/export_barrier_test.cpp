/*
 * Tests that RunExport turns whatever its work does into one int32 result: 0 when the work
 * returns, a negative coded error passed through, -2 for the cancel code -19012 and the two cancel
 * exceptions, and -1 for anything else thrown, including positive codes and code 0.
 * ExportResultOfCode is checked to map bare codes the same way.
 */
#include "api/export_barrier.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "build/stop_exceptions.h"
#include "runtime/assertion.h"
#include "runtime/errors.h"

namespace lumora {
namespace {

struct BarrierCase {
    std::string outcome;
    std::function<void()> work;
    int32_t expected;
};

class ExportBarrierTest : public ::testing::TestWithParam<BarrierCase> {};

TEST_P(ExportBarrierTest, MapsTheOutcomeOfTheWorkToOneResult) {
    const BarrierCase& c = GetParam();
    // Seeded with a value no case expects, so a result that is never assigned fails the
    // comparison.
    int32_t result = 12345;
    // Nothing leaves the barrier, whatever the work throws.
    EXPECT_NO_THROW(result = RunExport([&] { c.work(); }));
    EXPECT_EQ(result, c.expected) << c.outcome;
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, ExportBarrierTest,
    ::testing::Values(
        BarrierCase{"done", [] {}, 0},
        BarrierCase{"script cannot be opened", [] { ThrowDVDErr(-19025); }, -19025},
        BarrierCase{"a negative file-layer code", [] { ThrowIfMFErr(-16019); }, -16019},
        BarrierCase{"'BRer' 1 (positive code)", [] { ThrowBRErr(1); }, -1},
        BarrierCase{"coded error 0", [] { throw BR_X(kDomainDVD, 0); }, -1},
        BarrierCase{"the coded user cancel", [] { ThrowDVDErr(-19012); }, -2},
        BarrierCase{"CancelException", [] { throw CancelException(); }, -2},
        BarrierCase{"CControlException", [] { throw CControlException(); }, -2},
        BarrierCase{"runtime error", [] { throw std::runtime_error("broken"); }, -1},
        BarrierCase{"failed assertion",
                    [] { throw AssertionException("Assertion failed: x", "x", "f.cpp", 1, 128); },
                    -1},
        BarrierCase{"thrown int", [] { throw 7; }, -1},
        BarrierCase{"out of memory", [] { throw std::bad_alloc(); }, -1}),
    [](const ::testing::TestParamInfo<BarrierCase>& info) {
        // Each character that is not a letter or digit becomes '_', since test names allow only
        // those. For example, "'BRer' 1 (positive code)" becomes "_BRer__1__positive_code_".
        // Outcomes must stay distinct after this mapping.
        std::string name;
        for (char c : info.param.outcome)
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(ExportResultOfCodeTest, PassesNegativeCodesAndTurnsOthersIntoFailures) {
    EXPECT_EQ(ExportResultOfCode(-27312), -27312);
    EXPECT_EQ(ExportResultOfCode(-1), -1);
    // Zero and positive codes are not valid results, so they become the generic failure -1.
    EXPECT_EQ(ExportResultOfCode(0), -1);
    EXPECT_EQ(ExportResultOfCode(2), -1);
    EXPECT_EQ(ExportResultOfCode(-19012), -2);
}

}  // namespace
}  // namespace lumora
