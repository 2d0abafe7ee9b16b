#pragma once

#include <cstdint>
#include <span>

namespace lumora::udf {

// CRC-16 with polynomial 0x1021, initial value 0, no reflection and no final XOR,
// as descriptor tags carry it.
uint16_t Crc16(std::span<const uint8_t> bytes);

}  // namespace lumora::udf
