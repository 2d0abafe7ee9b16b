// The two CRC words of an AC-3 sync frame.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lumora::ac3 {

/// CRC-16 with the A/52 generator x^16 + x^15 + x^2 + 1, most significant bit first, initial 0.
uint16_t Ac3Crc(const uint8_t* bytes, size_t length);

/// The crc1 word for a span that starts with it: the value that makes the CRC of the whole span
/// (crc1 followed by the data bytes) zero.
uint16_t Ac3LeadingCrc(const uint8_t* data, size_t length);

}  // namespace lumora::ac3
