/*
 * Computes the descriptor-tag CRC one byte at a time from a 256-entry table built at compile time.
 * Each table entry is the CRC of one byte shifted eight times through polynomial 0x1021.
 */
#include "udf/crc16.h"

#include <array>

namespace lumora::udf {
namespace {

constexpr std::array<uint16_t, 256> MakeTable() {
    std::array<uint16_t, 256> table{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        uint16_t crc = static_cast<uint16_t>(byte << 8);
        for (int bit = 0; bit < 8; ++bit) {
            crc = static_cast<uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
        }
        table[byte] = crc;
    }
    return table;
}

constexpr std::array<uint16_t, 256> kTable = MakeTable();

}  // namespace

uint16_t Crc16(std::span<const uint8_t> bytes) {
    uint16_t crc = 0;
    for (uint8_t byte : bytes) {
        // The top byte of the running CRC XORed with the next input byte picks the table entry,
        // and the remaining CRC bits move up one byte. An empty span gives 0.
        crc = static_cast<uint16_t>(kTable[((crc >> 8) ^ byte) & 0xFF] ^ (crc << 8));
    }
    return crc;
}

}  // namespace lumora::udf
