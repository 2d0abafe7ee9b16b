/*
 * Helpers for UDF descriptor tests: a zeroed 2048-byte block, a descriptor written into one with a
 * given tag location, and little-endian reads of 16- and 32-bit fields.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "udf/tagged_descriptor.h"

namespace lumora::testing {

inline constexpr uint32_t kBlockSize = 2048;

// A zeroed 2048-byte block.
inline std::vector<uint8_t> Block() {
    return std::vector<uint8_t>(kBlockSize, 0);
}

// The block holding `descriptor` written at `location`.
inline std::vector<uint8_t> Written(udf::TaggedDescriptor& descriptor, uint32_t location = 0) {
    std::vector<uint8_t> block = Block();
    descriptor.Write(block, location);
    return block;
}

inline uint16_t Le16(const std::vector<uint8_t>& b, size_t at) {
    // Low byte first: bytes 0x08 0x00 read as 8.
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

inline uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 |
           uint32_t{b[at + 3]} << 24;
}

}  // namespace lumora::testing
