#pragma once

#include <cstdint>

namespace lumora {

// Numbers stored in a fixed byte order, read and written a byte at a time so that neither the
// host's order nor the alignment of the bytes matters.

/// The 16-bit number stored least significant byte first at `bytes`.
constexpr uint16_t ReadLittle16(const uint8_t* bytes) {
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

/// The 32-bit number stored least significant byte first at `bytes`.
constexpr uint32_t ReadLittle32(const uint8_t* bytes) {
    return uint32_t{bytes[0]} | (uint32_t{bytes[1]} << 8) | (uint32_t{bytes[2]} << 16) |
           (uint32_t{bytes[3]} << 24);
}

/// The 32-bit number stored most significant byte first at `bytes`.
constexpr uint32_t ReadBig32(const uint8_t* bytes) {
    return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) |
           uint32_t{bytes[3]};
}

/// Stores the 16-bit number least significant byte first.
constexpr void WriteLittle16(uint8_t* bytes, uint16_t value) {
    bytes[0] = static_cast<uint8_t>(value);
    bytes[1] = static_cast<uint8_t>(value >> 8);
}

/// Stores the 32-bit number least significant byte first.
constexpr void WriteLittle32(uint8_t* bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

/// Reads a 16-bit number stored most significant byte first.
constexpr uint16_t ReadBig16(const uint8_t* bytes) {
    return static_cast<uint16_t>((bytes[0] << 8) | bytes[1]);
}

/// Stores the 16-bit number most significant byte first.
constexpr void WriteBig16(uint8_t* bytes, uint16_t value) {
    bytes[0] = static_cast<uint8_t>(value >> 8);
    bytes[1] = static_cast<uint8_t>(value);
}

/// Stores the 32-bit number most significant byte first.
constexpr void WriteBig32(uint8_t* bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

}  // namespace lumora
