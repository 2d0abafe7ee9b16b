/*
 * Packs ISRC and UPC/EAN codes into fixed bytes of a track's 32-byte ring. Byte 0 holds both
 * presence flags and the first UPC digit, bytes 1 to 6 hold the other twelve UPC digits, and bytes
 * 7 to 15 hold the ISRC.
 */
#include "planning/isrc_ring.h"

#include <string>
#include <string_view>

#include "runtime/errors.h"

namespace lumora {
namespace {

constexpr std::string_view kCharTable = "0123456789       ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr uint8_t kUPCPresent = 0x80;
constexpr uint8_t kISRCPresent = 0x40;

uint8_t DigitOf(char character) {
    const uint8_t code = ISRCCharCode(character);
    if (code > 9) ThrowError("Illegal ISRC/UPC/EAN digit.");
    return code;
}

}  // namespace

uint8_t ISRCCharCode(char character) {
    // A space is refused before the lookup, because the table uses spaces as filler between the
    // digits and the letters.
    const size_t at = character == ' ' ? std::string_view::npos : kCharTable.find(character);
    if (at == std::string_view::npos) ThrowError("Illegal ISRC/UPC/EAN character.");
    return static_cast<uint8_t>(at);
}

void SetLowDigit(uint8_t& byte, char character) {
    byte = static_cast<uint8_t>((byte & 0xF0) | DigitOf(character));
}

void SetHighDigit(uint8_t& byte, char character) {
    byte = static_cast<uint8_t>((byte & 0x0F) | (DigitOf(character) << 4));
}

void EncodeISRC(ISRCRing& ring, std::string_view text) {
    auto& data = ring.Data();
    if (text.empty()) {
        data[0] &= static_cast<uint8_t>(~kISRCPresent);
        for (size_t i = 7; i <= 15; ++i) data[i] = 0;
        return;
    }
    if (text.size() != 12) ThrowError("ISRC code must be 12 characters : " + std::string(text));
    data[0] |= kISRCPresent;
    // The first five ISRC characters take one byte each as character codes. The last seven must be
    // digits, packed two per byte, with the final digit in the high nibble of byte 15.
    for (size_t i = 0; i < 5; ++i) data[7 + i] = ISRCCharCode(text[i]);
    for (size_t i = 0; i < 3; ++i) {
        SetHighDigit(data[12 + i], text[5 + 2 * i]);
        SetLowDigit(data[12 + i], text[6 + 2 * i]);
    }
    SetHighDigit(data[15], text[11]);
}

void EncodeUPCEAN(ISRCRing& ring, std::string_view text) {
    auto& data = ring.Data();
    if (text.empty()) {
        // Clears the UPC flag and the first digit in the low nibble while keeping the ISRC flag.
        data[0] &= static_cast<uint8_t>(~kUPCPresent & 0xF0);
        for (size_t i = 1; i <= 6; ++i) data[i] = 0;
        return;
    }
    if (text.size() != 13) ThrowError("UPC/EAN code must be 13 digits : " + std::string(text));
    data[0] |= kUPCPresent;
    SetLowDigit(data[0], text[0]);
    for (size_t i = 0; i < 6; ++i) {
        SetHighDigit(data[1 + i], text[1 + 2 * i]);
        SetLowDigit(data[1 + i], text[2 + 2 * i]);
    }
}

}  // namespace lumora
