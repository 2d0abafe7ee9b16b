// Big-endian bit-field access: the field engine under every information record.
#pragma once

#include <cstdint>

namespace lumora {

using Byte = std::uint8_t;

/// Reads a field of width 0..32 bits starting bit_offset bits after the most significant bit of
/// buffer[0]; throws std::range_error when buffer is null.
std::uint32_t BitEngineGet32(const Byte* buffer, std::uint32_t bit_offset, int width);

/// Stores the low width bits (0..32) of value in the field; the other bits of its bytes keep
/// their values.
void BitEngineSet32(Byte* buffer, std::uint32_t bit_offset, int width, std::uint32_t value);

/// Reads a field of width 0..64 bits.
std::uint64_t BitEngineGet64(const Byte* buffer, std::uint32_t bit_offset, int width);

/// Stores the low width bits (0..64) of the value made of low and high words.
void BitEngineSet64(Byte* buffer, std::uint32_t bit_offset, int width, std::uint32_t low,
                    std::uint32_t high);

}  // namespace lumora
