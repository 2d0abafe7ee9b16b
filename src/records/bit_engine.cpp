/*
 * Reads and writes unsigned fields of any bit width at any bit offset in a byte buffer, most
 * significant bit first. Each public entry point checks for a null buffer and a width within 32 or
 * 64. They then share one read loop and one write loop, which walk byte by byte and take as many
 * bits as the current byte still holds. Writes mask each byte, so neighbouring bits keep their
 * values.
 */
#include "records/bit_engine.h"

#include <stdexcept>
#include <string>

namespace lumora {
namespace {

void RequireBuffer(const Byte* buffer, const char* operation) {
    if (buffer == nullptr) throw std::range_error(std::string(operation) + ":  Buffer not set");
}

// A width of zero passes: a read returns 0 and a write changes nothing.
void RequireWidth(int width, int limit, const char* operation) {
    if (width < 0 || width > limit)
        throw std::logic_error(std::string(operation) + ": field width " + std::to_string(width) +
                               " is out of range");
}

// Only the bytes that hold the field's bits are read or written, so a field at the end of a
// short record never reaches past the record.
std::uint64_t ReadBits(const Byte* buffer, std::uint32_t bit_offset, int width) {
    const Byte* byte = buffer + bit_offset / 8;
    int in_byte = static_cast<int>(bit_offset % 8);
    std::uint64_t value = 0;
    for (int remaining = width; remaining > 0; ++byte) {
        // Example: offset 5 with width 6 first takes the low 3 bits of the first byte, then the
        // top 3 bits of the next byte, shifting earlier bits left by each new chunk.
        const int take = remaining < 8 - in_byte ? remaining : 8 - in_byte;
        // take is at most 8, so 1u << take never overflows.
        const unsigned bits = (*byte >> (8 - in_byte - take)) & ((1u << take) - 1);
        value = (value << take) | bits;
        remaining -= take;
        in_byte = 0;
    }
    return value;
}

void WriteBits(Byte* buffer, std::uint32_t bit_offset, int width, std::uint64_t value) {
    Byte* byte = buffer + bit_offset / 8;
    int in_byte = static_cast<int>(bit_offset % 8);
    for (int remaining = width; remaining > 0; ++byte) {
        const int take = remaining < 8 - in_byte ? remaining : 8 - in_byte;
        const int shift = 8 - in_byte - take;
        const unsigned mask = ((1u << take) - 1) << shift;
        // Shifting right by the bits still to come brings the next chunk, most significant first,
        // to the low end. Any higher bits are cut off by the mask.
        const unsigned bits = static_cast<unsigned>(value >> (remaining - take)) << shift;
        *byte = static_cast<Byte>((*byte & ~mask) | (bits & mask));
        remaining -= take;
        in_byte = 0;
    }
}

}  // namespace

std::uint32_t BitEngineGet32(const Byte* buffer, std::uint32_t bit_offset, int width) {
    RequireBuffer(buffer, "BitEngineGet32");
    RequireWidth(width, 32, "BitEngineGet32");
    // The width is at most 32 here, so the cast loses no bits.
    return static_cast<std::uint32_t>(ReadBits(buffer, bit_offset, width));
}

void BitEngineSet32(Byte* buffer, std::uint32_t bit_offset, int width, std::uint32_t value) {
    RequireBuffer(buffer, "BitEngineSet32");
    RequireWidth(width, 32, "BitEngineSet32");
    WriteBits(buffer, bit_offset, width, value);
}

std::uint64_t BitEngineGet64(const Byte* buffer, std::uint32_t bit_offset, int width) {
    RequireBuffer(buffer, "BitEngineGet64");
    RequireWidth(width, 64, "BitEngineGet64");
    return ReadBits(buffer, bit_offset, width);
}

void BitEngineSet64(Byte* buffer, std::uint32_t bit_offset, int width, std::uint32_t low,
                    std::uint32_t high) {
    RequireBuffer(buffer, "BitEngineSet64");
    RequireWidth(width, 64, "BitEngineSet64");
    // The halves are joined into one 64-bit value. With a width under 64, only its low width bits
    // are written.
    WriteBits(buffer, bit_offset, width, (std::uint64_t{high} << 32) | low);
}

}  // namespace lumora
