/*
 * Checks the fixed-order integer readers and writers at odd offsets, where an aligned load or
 * store would not apply.
 */
#include "runtime/byte_order.h"

#include <gtest/gtest.h>

#include <array>

namespace lumora {
namespace {

TEST(ByteOrder, ReadsAndWritesBothOrdersAtAnyAlignment) {
    const std::array<uint8_t, 6> stored{0x00, 0x12, 0x34, 0x56, 0x78, 0x9A};
    EXPECT_EQ(ReadLittle16(stored.data() + 1), 0x3412u);
    EXPECT_EQ(ReadLittle32(stored.data() + 1), 0x78563412u);
    EXPECT_EQ(ReadBig32(stored.data() + 1), 0x12345678u);
    EXPECT_EQ(ReadLittle32(stored.data() + 2), 0x9A785634u);  // top bit set, no sign spread

    // Each array starts zeroed, so any byte written beyond the value's width would show up. The
    // 16-bit write changes only bytes 1 and 2.
    std::array<uint8_t, 5> little{}, big{}, short_little{};
    WriteLittle32(little.data() + 1, 0x12345678u);
    WriteBig32(big.data() + 1, 0x12345678u);
    WriteLittle16(short_little.data() + 1, 0xBEEF);
    EXPECT_EQ(little, (std::array<uint8_t, 5>{0, 0x78, 0x56, 0x34, 0x12}));
    EXPECT_EQ(big, (std::array<uint8_t, 5>{0, 0x12, 0x34, 0x56, 0x78}));
    EXPECT_EQ(short_little, (std::array<uint8_t, 5>{0, 0xEF, 0xBE, 0, 0}));
}

}  // namespace
}  // namespace lumora
