#include "streams/mpeg/bit_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace lumora {
namespace {

// The fields a writer was given, kept one bit per entry, to pack by the simplest rule.
class BitList {
  public:
    void Put(uint32_t value, int count) {
        for (int bit = count - 1; bit >= 0; --bit) bits_.push_back((value >> bit) & 1);
    }
    std::vector<uint8_t> Bytes() const {
        std::vector<uint8_t> bytes((bits_.size() + 7) / 8, 0);
        for (size_t i = 0; i < bits_.size(); ++i) {
            bytes[i / 8] |= static_cast<uint8_t>(bits_[i] << (7 - i % 8));
        }
        return bytes;
    }
    int64_t Count() const { return static_cast<int64_t>(bits_.size()); }

  private:
    std::vector<uint8_t> bits_;
};

// Every width from 0 to 32 at every bit alignment, with high bits above the width that must
// be dropped, followed by a field that shows nothing was lost across a word boundary.
TEST(BitWriter, EveryWidthAtEveryAlignmentPacksLikeTheBitList) {
    for (int alignment = 0; alignment < 8; ++alignment) {
        for (int width = 0; width <= 32; ++width) {
            BitWriter writer;
            BitList expected;
            writer.PutBits(0x5A, alignment);
            expected.Put(0x5A, alignment);
            for (int repeat = 0; repeat < 3; ++repeat) {
                const uint32_t value = 0xDEADBEEFu ^ (0x01234567u * repeat);
                writer.PutBits(value, width);
                expected.Put(width == 32 ? value : value & ((1u << width) - 1), width);
            }
            writer.PutBits(0x3, 2);
            expected.Put(0x3, 2);
            ASSERT_EQ(writer.BitCount(), expected.Count()) << alignment << "+" << width;
            writer.AlignBits();
            EXPECT_EQ(writer.Bytes(), expected.Bytes()) << alignment << "+" << width;
        }
    }
}

// A caller's buffer receives the same bytes as the writer's own vector; bits past its end
// are counted and dropped, and a counter stores nothing but counts the same.
TEST(BitWriter, FixedBufferAndCounterAgreeWithTheGrowingWriter) {
    std::mt19937 random(35);
    BitWriter growing;
    std::vector<uint8_t> fixed_bytes(21, 0xEE);
    BitWriter fixed(fixed_bytes.data(), 20);
    BitWriter counter = BitWriter::Counter();
    EXPECT_TRUE(counter.Counting());
    EXPECT_FALSE(growing.Counting());
    EXPECT_FALSE(fixed.Counting());
    for (int i = 0; i < 60; ++i) {
        const int width = static_cast<int>(random() % 33);
        const uint32_t value = static_cast<uint32_t>(random());
        growing.PutBits(value, width);
        fixed.PutBits(value, width);
        counter.PutBits(value, width);
    }
    for (BitWriter* writer : {&growing, &fixed, &counter}) writer->AlignBits();
    ASSERT_GT(growing.BitCount(), 8 * 20) << "the fixed buffer must overflow";
    EXPECT_EQ(fixed.BitCount(), growing.BitCount());
    EXPECT_EQ(counter.BitCount(), growing.BitCount());
    const std::vector<uint8_t> all = growing.Bytes();
    EXPECT_EQ(fixed.Bytes(), std::vector<uint8_t>(all.begin(), all.begin() + 20));
    EXPECT_EQ(fixed_bytes[20], 0xEE) << "a byte past the caller's buffer was written";
    EXPECT_TRUE(counter.Bytes().empty());
}

// Released storage serves the next writer: the same stream lands in the same room.
TEST(BitWriter, ReleasedStorageIsReusedWithoutGrowing) {
    BitWriter first;
    for (int i = 0; i < 40000; ++i) first.PutBits(static_cast<uint32_t>(i), 17);
    first.AlignBits();
    std::vector<uint8_t> bytes = std::move(first).Release();
    const std::vector<uint8_t> copy = bytes;
    const uint8_t* room = bytes.data();

    BitWriter second(std::move(bytes));
    EXPECT_EQ(second.BitCount(), 0);
    for (int i = 0; i < 40000; ++i) second.PutBits(static_cast<uint32_t>(i), 17);
    second.AlignBits();
    BitWriter moved = std::move(second);
    std::vector<uint8_t> again = std::move(moved).Release();
    EXPECT_EQ(again, copy);
    EXPECT_EQ(again.data(), room);
}

}  // namespace
}  // namespace lumora
