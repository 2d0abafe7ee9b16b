/*
 * Checks LastSectorOfSize over 2048-byte sectors: sizes 0 through 2048 give sector 0, 2049 gives
 * 1, 4097 gives 2, and the largest 32-bit size gives 0x1FFFFF.
 */
#include "records/block_rounding.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace lumora {
namespace {

TEST(BlockRoundingTest, LastSectorOfSizeNamesTheLastOccupiedSector) {
    struct Case {
        uint32_t size;
        uint32_t sector;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{2048, 0}, Case{2049, 1}, Case{4096, 1},
                          Case{4097, 2}, Case{6144 + 1, 3}, Case{0xFFFFFFFFu, 0x1FFFFF}}) {
        EXPECT_EQ(LastSectorOfSize(c.size), c.sector) << c.size;
    }
}

}  // namespace
}  // namespace lumora
