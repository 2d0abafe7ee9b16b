/*
 * Exercises the bit engine and BSPAtom. Each table case writes a value into a field given by bit
 * offset and width, compares the whole buffer with the expected bytes and reads the field back. It
 * repeats this with the 32-bit calls when the field fits them. Other tests check the range_error
 * text thrown for a null buffer, binary coded decimal and frame conversion on a bound byte, and
 * SetChecked refusing values above the field's width or an explicit limit.
 */
#include "records/bit_engine.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "records/bsp_atom.h"

namespace lumora {
namespace {

// after is the whole buffer once the value is stored, and reads is what comes back: the value cut
// to the width, so 7 in two bits reads 3 and 0x1FF in eight bits reads 0xFF.
struct FieldCase {
    const char* name;
    std::vector<Byte> before;
    std::uint32_t bit_offset;
    int width;
    std::uint64_t value;
    std::vector<Byte> after;
    std::uint64_t reads;
};

// The buffers are exactly as long as the field needs, so a window reaching past the field's
// last byte shows up under the address sanitizer.
const FieldCase kFieldCases[] = {
    {"two bits at bit 6 of byte 4, set to 7", {0, 0, 0, 0, 0xA8}, 38, 2, 7, {0, 0, 0, 0, 0xAB}, 3},
    {"two bits keep the neighbours", {0, 0, 0, 0, 0xFC}, 38, 2, 1, {0, 0, 0, 0, 0xFD}, 1},
    {"one byte record", {0x00}, 0, 8, 0x1FF, {0xFF}, 0xFF},
    {"16 bits across two bytes of three",
     {0x80, 0x00, 0x01},
     4,
     16,
     0xABCD,
     {0x8A, 0xBC, 0xD1},
     0xABCD},
    {"32 bits at offset 0", {1, 2, 3, 4}, 0, 32, 0xDEADBEEF, {0xDE, 0xAD, 0xBE, 0xEF}, 0xDEADBEEF},
    {"33 bits at offset 7",
     {0xFF, 0, 0, 0, 0xFF},
     7,
     33,
     0x1'2345'6789ull,
     {0xFF, 0x23, 0x45, 0x67, 0x89},
     0x1'2345'6789ull},
    {"64 bits at offset 0",
     {0, 0, 0, 0, 0, 0, 0, 0},
     0,
     64,
     0x0102030405060708ull,
     {1, 2, 3, 4, 5, 6, 7, 8},
     0x0102030405060708ull},
    {"7 bits after 9 reserved", {0xFF, 0x80}, 9, 7, 200, {0xFF, 0xC8}, 72},
};

void PrintTo(const FieldCase& c, std::ostream* out) {
    *out << c.name;
}

class FieldEngine : public ::testing::TestWithParam<FieldCase> {};

TEST_P(FieldEngine, StoresOnlyTheFieldBitsAndReadsThemBack) {
    const FieldCase& c = GetParam();
    std::vector<Byte> bytes = c.before;
    // The 64-bit setter takes the value as its low and high 32-bit halves.
    BitEngineSet64(bytes.data(), c.bit_offset, c.width, static_cast<std::uint32_t>(c.value),
                   static_cast<std::uint32_t>(c.value >> 32));
    EXPECT_EQ(bytes, c.after);
    EXPECT_EQ(BitEngineGet64(bytes.data(), c.bit_offset, c.width), c.reads);
    // Only fields that end within four bytes of their first byte go through the 32-bit calls: 16
    // bits at offset 4 gives 20 and runs, while 33 bits at offset 7 gives 40 and is skipped.
    if (c.bit_offset % 8 + c.width <= 32) {
        std::vector<Byte> again = c.before;
        BitEngineSet32(again.data(), c.bit_offset, c.width, static_cast<std::uint32_t>(c.value));
        EXPECT_EQ(again, c.after);
        EXPECT_EQ(BitEngineGet32(again.data(), c.bit_offset, c.width), c.reads);
    }
}

// Case names contain spaces, which test names may not, so each instance is named by its index.
INSTANTIATE_TEST_SUITE_P(Cases, FieldEngine, ::testing::ValuesIn(kFieldCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// An unbound BSPAtom reports the message of BitEngineGet32, so its Get reads through the 32-bit
// engine.
TEST(FieldEngine, NullBufferThrowsTheOperationsRangeError) {
    struct {
        const char* message;
        void (*call)();
    } const cases[] = {
        {"BitEngineGet32:  Buffer not set", [] { BitEngineGet32(nullptr, 0, 8); }},
        {"BitEngineSet32:  Buffer not set", [] { BitEngineSet32(nullptr, 0, 8, 1); }},
        {"BitEngineGet64:  Buffer not set", [] { BitEngineGet64(nullptr, 0, 8); }},
        {"BitEngineSet64:  Buffer not set", [] { BitEngineSet64(nullptr, 0, 8, 1, 0); }},
        {"BitEngineGet32:  Buffer not set", [] { BSPAtom().Get(); }},
    };
    for (const auto& c : cases) {
        try {
            c.call();
            // ADD_FAILURE rather than FAIL, so a missing throw still lets the later cases run.
            ADD_FAILURE() << c.message << " not thrown";
        } catch (const std::range_error& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

TEST(FieldEngine, BinaryCodedDecimal) {
    Byte byte = 0x59;
    BSPAtom atom;
    Byte* cursor = &byte;
    std::uint32_t bit = 0;
    atom.Bind(cursor, bit, 8);
    EXPECT_EQ(cursor, &byte + 1);
    EXPECT_EQ(atom.GetBCD(), 59u);
    const struct {
        std::uint32_t frames;
        Byte stored;
    } frame_cases[] = {{29, 0x29}, {45, 0x05}, {99, 0x19}, {0, 0x00}};
    for (const auto& c : frame_cases) {
        atom.SetFrameBCD(c.frames);
        EXPECT_EQ(byte, c.stored) << c.frames;
    }
    atom.SetBCD(47);
    EXPECT_EQ(byte, 0x47);
    EXPECT_EQ(atom.GetFrameBCD(), 7u);  // the tens digit 4 has no room in two bits
}

TEST(FieldEngine, CheckedSetRefusesWhatTheFieldCannotHold) {
    Byte byte = 0;
    Byte* cursor = &byte;
    // Starting at bit 1 makes the seven-bit field the low seven bits of the byte, so 127 writes
    // 0x7F.
    std::uint32_t bit = 1;
    BSPAtom count;
    count.Bind(cursor, bit, 7);
    count.SetChecked(127, "Programs in one program chain");
    EXPECT_EQ(byte, 0x7F);
    try {
        count.SetChecked(130, "Programs in one program chain");
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("Programs in one program chain: 130"),
                  std::string::npos);
        EXPECT_NE(std::string(error.what()).find("at most 127"), std::string::npos);
    }
    // The refused value left the byte untouched.
    EXPECT_EQ(byte, 0x7F);
    // The third argument lowers the limit below the width's 127, so 9 is refused against a limit
    // of 8.
    EXPECT_THROW(count.SetChecked(9, "Audio streams", 8), std::runtime_error);
}

}  // namespace
}  // namespace lumora
