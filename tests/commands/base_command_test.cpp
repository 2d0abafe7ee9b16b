#include "commands/base_command.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "commands/instruction.h"

namespace lumora {
namespace {

struct BitsCase {
    std::uint16_t lo, hi;
    std::uint64_t value;
    std::uint64_t word;   // the word after SetBits on a zero word
    std::uint64_t field;  // what GetBits over the same range reads back
};

TEST(CommandWordBits, ValueIsMaskedToItsFieldAndShifted) {
    const BitsCase cases[] = {
        {0, 63, 0x0123456789ABCDEFull, 0x0123456789ABCDEFull, 0x0123456789ABCDEFull},
        {60, 60, 2, 0, 0},  // masked to one bit
        {60, 60, 3, 1ull << 60, 1},
        {0, 14, 32767, 0x7FFF, 32767},
        {0, 14, 32768, 0, 0},                       // the 16th bit does not fit
        {32, 46, 0xFFFF, 0x7FFFull << 32, 0x7FFF},  // the high half only
        {24, 39, 0xABCD, 0xABCDull << 24, 0xABCD},  // across the halves' boundary
        {63, 63, 1, 1ull << 63, 1},
    };
    for (const BitsCase& c : cases) {
        CBaseCommand word;
        word.SetBits(c.lo, c.hi, c.value);
        EXPECT_EQ(word.Word(), c.word) << c.lo << ".." << c.hi;
        EXPECT_EQ(word.GetBits(c.lo, c.hi), c.field) << c.lo << ".." << c.hi;
    }
}

TEST(CommandWordBits, WritingAFieldTwiceOrsTheValues) {
    CBaseCommand word;
    word.SetBits(48, 51, 1);
    word.SetBits(48, 51, 2);
    EXPECT_EQ(word.GetBits(48, 51), 3u);
    EXPECT_EQ(word.Word(), 3ull << 48);
}

TEST(CommandWordBits, HalvesFlagAndCompareOperator) {
    const CBaseCommand word(0x00000001, 0x1050'0000);
    EXPECT_EQ(word.Word(), 0x1050'0000'0000'0001ull);
    EXPECT_TRUE(word.IsImmediate());
    EXPECT_EQ(word.GetCompareOp(), 5u);
    EXPECT_FALSE(CBaseCommand().IsImmediate());
}

TEST(CommandWordBits, RegisterOperandKeepsFiveBitsAndTheSystemFlag) {
    EXPECT_EQ(RegisterOperand(true, 21), 0x95);
    EXPECT_EQ(RegisterOperand(false, 37), 5);
    EXPECT_EQ(RegisterOperand(false, 15), 15);
}

}  // namespace
}  // namespace lumora
