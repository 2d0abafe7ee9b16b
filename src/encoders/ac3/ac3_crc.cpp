#include "encoders/ac3/ac3_crc.h"

#include <array>

namespace lumora::ac3 {
namespace {

constexpr uint32_t kGenerator = 0x18005;  // x^16 + x^15 + x^2 + 1

const std::array<uint16_t, 256> kTable = [] {
    std::array<uint16_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t crc = i << 8;
        for (int b = 0; b < 8; ++b) crc = (crc & 0x8000) ? ((crc << 1) ^ kGenerator) : (crc << 1);
        table[i] = static_cast<uint16_t>(crc);
    }
    return table;
}();

// Product of two polynomials of degree below 16, modulo the generator.
uint16_t MultiplyMod(uint16_t a, uint16_t b) {
    uint32_t product = 0;
    for (int bit = 15; bit >= 0; --bit) {
        product <<= 1;
        if (product & 0x10000) product ^= kGenerator;
        if ((b >> bit) & 1) product ^= a;
    }
    return static_cast<uint16_t>(product);
}

uint16_t PowerMod(uint16_t base, uint64_t exponent) {
    uint16_t result = 1;
    while (exponent) {
        if (exponent & 1) result = MultiplyMod(result, base);
        base = MultiplyMod(base, base);
        exponent >>= 1;
    }
    return result;
}

}  // namespace

uint16_t Ac3Crc(const uint8_t* bytes, size_t length) {
    uint16_t crc = 0;
    for (size_t i = 0; i < length; ++i) {
        crc = static_cast<uint16_t>((crc << 8) ^ kTable[((crc >> 8) ^ bytes[i]) & 0xff]);
    }
    return crc;
}

uint16_t Ac3LeadingCrc(const uint8_t* data, size_t length) {
    // CRC(w || data) = w·x^(8·length + 16) + CRC(data) (mod G); zero when w is CRC(data) times
    // the inverse of x^(8·length + 16). x·(x^15 + x^14 + x) = G + 1, so x^-1 = 0xC002.
    const uint16_t rest = Ac3Crc(data, length);
    return MultiplyMod(rest, PowerMod(0xC002, 8 * static_cast<uint64_t>(length) + 16));
}

}  // namespace lumora::ac3
