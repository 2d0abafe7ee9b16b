/*
 * Checks how ISRC and UPC/EAN strings are packed into fixed byte positions of an ISRCRing, which
 * strings are refused and with what message, and how the ring's cursor wraps.
 */
#include "planning/isrc_ring.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace lumora {
namespace {

// A new ring for each call keeps the refusals apart; the empty string means the code was accepted.
std::string ErrorOf(const std::string& isrc) {
    ISRCRing ring;
    try {
        EncodeISRC(ring, isrc);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "";
}

TEST(ISRCRingTest, EncodesBothCodesIntoTheirOwnBytes) {
    ISRCRing ring;
    EncodeISRC(ring, "AAB120034567");
    EncodeUPCEAN(ring, "1234567890128");
    const auto& data = ring.Data();
    EXPECT_EQ(data[0], 0x80 | 0x40 | 0x01);
    EXPECT_EQ(std::vector<uint8_t>(data.begin() + 1, data.begin() + 7),
              (std::vector<uint8_t>{0x23, 0x45, 0x67, 0x89, 0x01, 0x28}));
    EXPECT_EQ(std::vector<uint8_t>(data.begin() + 7, data.begin() + 12),
              (std::vector<uint8_t>{0x11, 0x11, 0x12, 0x01, 0x02}));
    EXPECT_EQ(std::vector<uint8_t>(data.begin() + 12, data.begin() + 15),
              (std::vector<uint8_t>{0x00, 0x34, 0x56}));
    EXPECT_EQ(data[15] >> 4, 7);

    // Encoding an empty UPC/EAN zeroes bytes 1 to 6 and lowers byte 0 to 0x40, but leaves the ISRC
    // bytes from 7 on untouched.
    EncodeUPCEAN(ring, "");
    EXPECT_EQ(data[0], 0x40);
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(data[i], 0) << i;
    EXPECT_EQ(data[7], 0x11);
    EXPECT_EQ(data[14], 0x56);
}

TEST(ISRCRingTest, RefusesCharactersOutsideTheTableAndLettersWhereDigitsGo) {
    EXPECT_EQ(ErrorOf("aab120034567"), "Illegal ISRC/UPC/EAN character.");
    EXPECT_EQ(ErrorOf("AA B12003456"), "Illegal ISRC/UPC/EAN character.");
    EXPECT_EQ(ErrorOf("AAB12003456X"), "Illegal ISRC/UPC/EAN digit.");
    EXPECT_EQ(ErrorOf("AAB1200345"), "ISRC code must be 12 characters : AAB1200345");
}

TEST(ISRCRingTest, TheCursorRunsRoundThe32Bytes) {
    ISRCRing ring;
    EncodeUPCEAN(ring, "1234567890128");
    ring.Advance();
    EXPECT_EQ(ring.CurrentByte(), 0x23);
    // Thirty-two advances in all bring the cursor back to byte 0.
    for (int i = 1; i < 32; ++i) ring.Advance();
    EXPECT_EQ(ring.Cursor(), 0u);
    EXPECT_EQ(ring.CurrentByte(), 0x81);
}

}  // namespace
}  // namespace lumora
