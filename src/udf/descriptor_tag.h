#pragma once

#include <cstdint>
#include <span>

namespace lumora::udf {

// The 16-byte tag at the start of every descriptor.
struct DescriptorTag {
    static constexpr size_t kSize = 16;

    explicit DescriptorTag(uint16_t tagIdentifier = 0) : identifier(tagIdentifier) {}

    uint16_t identifier;
    uint16_t descriptorVersion = 2;
    uint8_t checksum = 0;
    uint8_t reserved = 0;
    uint16_t serialNumber = 0;
    uint16_t crc = 0;
    uint16_t crcLength = 0;
    uint32_t location = 0;

    // Everything but the identifier back to its constructed value.
    void Reset();
    // Stores the tag, computing CRC over the crcLength bytes behind it and then the checksum;
    // the buffer must hold 16 + crcLength bytes.
    void Write(std::span<uint8_t> buffer);
    // Loads all eight fields as stored; the buffer must hold 16 bytes.
    void ReadFields(std::span<const uint8_t> buffer);
    // 0, or 4 when the stored checksum differs from the computed one.
    static uint32_t CheckChecksum(std::span<const uint8_t> buffer);
    // 0, or 7 when the stored CRC differs from the CRC over the stored CRC length,
    // or that length reaches past the buffer.
    static uint32_t CheckCRC(std::span<const uint8_t> buffer);
    // The identifier when it names a known descriptor (1-9, 256-265), else 0.
    uint16_t IsKnownIdentifier() const { return KnownIdentifier(identifier); }
    static uint16_t KnownIdentifier(uint16_t identifier);
    // Sum modulo 256 of bytes 0 to 15 without byte 4.
    static uint8_t ComputeChecksum(std::span<const uint8_t> buffer);
    // CRC over `length` bytes from byte 16.
    static uint16_t ComputeCRC(std::span<const uint8_t> buffer, uint16_t length);
};

}  // namespace lumora::udf
