#include "mux/scr_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace lumora {
namespace {

constexpr int64_t kSecond = 27'000'000;

// Each case stores its values in the given order into a table of 200 entries (four runs of 64
// and a partial one) and reads every entry back: the stored ones as stored, the rest 0.
TEST(SCRTable, ReadsBackWhatWasStoredInAnyOrder) {
    const struct {
        const char* what;
        std::vector<std::pair<size_t, int64_t>> stored;
    } cases[] = {
        {"ascending, a run's values close together", {{0, 100}, {1, 200}, {63, 300}, {64, 400}}},
        {"a run's first value the largest", {{5, 3 * kSecond}, {6, -kSecond}, {199, 7}}},
        {"a difference of exactly the 32-bit minimum",
         {{0, 0}, {1, std::numeric_limits<int32_t>::min()}}},
        {"differences past 32 bits: every value kept whole",
         {{0, 0}, {1, 80 * kSecond}, {2, -80 * kSecond}, {130, 5}}},
        {"hours into a title", {{10, 3600 * kSecond}, {11, 3600 * kSecond + 1}}},
        {"a value stored twice, the second wider",
         {{3, 10}, {4, 20}, {3, 200 * kSecond}, {150, std::numeric_limits<int64_t>::min() + 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SCRTable table;
        table.Grow(200);
        std::vector<int64_t> expected(200, 0);
        for (const auto& [i, value] : c.stored) {
            table.Set(i, value);
            expected[i] = value;
        }
        ASSERT_EQ(table.Size(), 200u);
        for (size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(table.Get(i), expected[i]) << i;
    }
}

TEST(SCRTable, GrowingKeepsTheValuesAndAddsZeros) {
    for (const int64_t far : {int64_t{5}, 100 * kSecond}) {
        SCRTable table;
        table.Grow(10);
        table.Set(0, 0);
        table.Set(9, far);
        table.Grow(4);  // a shorter size leaves the table as it is
        EXPECT_EQ(table.Size(), 10u);
        table.Grow(130);
        table.Set(129, -far);
        EXPECT_EQ(table.Get(9), far);
        EXPECT_EQ(table.Get(100), 0);
        EXPECT_EQ(table.Get(129), -far);
    }
}

}  // namespace
}  // namespace lumora
