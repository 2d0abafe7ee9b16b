/*
 * Writes, reads and checks the 16-byte tag in front of each descriptor. Write stores the fields,
 * then derives the CRC over the body and the checksum over the tag's own bytes. CheckChecksum and
 * CheckCRC recompute both from a raw buffer and answer status codes; on a short buffer they return
 * a bad status. ComputeChecksum and ComputeCRC instead call FieldOutOfRange on such input.
 */
#include "udf/descriptor_tag.h"

#include "udf/crc16.h"
#include "udf/field_io.h"
#include "udf/status.h"

namespace lumora::udf {

void DescriptorTag::Reset() {
    *this = DescriptorTag(identifier);
}

void DescriptorTag::Write(std::span<uint8_t> buffer) {
    FieldWriter out(buffer);
    out.Number(0, identifier);
    out.Number(2, descriptorVersion);
    out.Number(5, reserved);
    out.Number(6, serialNumber);
    crc = ComputeCRC(buffer, crcLength);
    out.Number(8, crc);
    out.Number(10, crcLength);
    out.Number(12, location);
    // The checksum comes last because it sums bytes 0-15, including the CRC, CRC length and
    // location just stored; byte 4 is skipped, so its old content does not matter.
    checksum = ComputeChecksum(buffer);
    out.Number(4, checksum);
}

void DescriptorTag::ReadFields(std::span<const uint8_t> buffer) {
    FieldReader in(buffer);
    in.Number(0, identifier);
    in.Number(2, descriptorVersion);
    in.Number(4, checksum);
    in.Number(5, reserved);
    in.Number(6, serialNumber);
    in.Number(8, crc);
    in.Number(10, crcLength);
    in.Number(12, location);
}

uint32_t DescriptorTag::CheckChecksum(std::span<const uint8_t> buffer) {
    // A buffer shorter than the tag fails the check instead of raising.
    if (buffer.size() < kSize) return kStatusBadChecksum;
    return buffer[4] == ComputeChecksum(buffer) ? kStatusGood : kStatusBadChecksum;
}

uint32_t DescriptorTag::CheckCRC(std::span<const uint8_t> buffer) {
    if (buffer.size() < kSize) return kStatusBadCrc;
    // The CRC length is the 16-bit word at bytes 10-11, low byte first.
    uint16_t length = static_cast<uint16_t>(buffer[10] | buffer[11] << 8);
    // E.g. a 512-byte buffer allows lengths up to 496; any larger length fails here instead of
    // being computed.
    if (length > buffer.size() - kSize) return kStatusBadCrc;
    uint16_t stored = static_cast<uint16_t>(buffer[8] | buffer[9] << 8);
    return stored == ComputeCRC(buffer, length) ? kStatusGood : kStatusBadCrc;
}

uint16_t DescriptorTag::KnownIdentifier(uint16_t identifier) {
    // E.g. 262 is returned as is, while 10 or 266 give 0.
    bool known = (identifier >= 1 && identifier <= 9) || (identifier >= 256 && identifier <= 265);
    return known ? identifier : 0;
}

uint8_t DescriptorTag::ComputeChecksum(std::span<const uint8_t> buffer) {
    if (buffer.size() < kSize) FieldOutOfRange(0, kSize, buffer.size());
    unsigned sum = 0;
    // E.g. a tag whose bytes are all 1 sums to 15, since byte 4 is left out.
    for (size_t i = 0; i < kSize; ++i) {
        if (i != 4) sum += buffer[i];
    }
    return static_cast<uint8_t>(sum);
}

uint16_t DescriptorTag::ComputeCRC(std::span<const uint8_t> buffer, uint16_t length) {
    // An out-of-range length goes to FieldOutOfRange, which throws rather than returning.
    if (buffer.size() < kSize || length > buffer.size() - kSize) {
        FieldOutOfRange(kSize, length, buffer.size());
    }
    return Crc16(buffer.subspan(kSize, length));
}

}  // namespace lumora::udf
