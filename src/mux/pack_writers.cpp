/*
 * Writes pack headers and PES packet headers into caller buffers at fixed offsets. A pack header
 * starts with its fixed fields and gets its SCR later; a PES header starts empty and grows: stream
 * id and length are set, time stamps go first after the fixed part, and a P-STD extension is
 * placed after whatever the header-data length already counts. The Put and bit helpers return the
 * pointer past the field they touched so writes can be chained.
 */
#include "mux/pack_writers.h"

#include <cstring>

#include "runtime/assertion.h"
#include "streams/mpeg/bit_writer.h"
#include "streams/mpeg/start_codes.h"
#include "streams/mpeg/stream_ids.h"

namespace lumora {
namespace {

// Offsets inside a PES header.
constexpr int kStreamIdAt = 3;
constexpr int kPacketLengthAt = 4;
constexpr int kFlagsAt = 6;
constexpr int kPTSFlagsAt = 7;
constexpr int kDataLengthAt = 8;

// '10' marker bits, scrambling 00, priority 0, alignment 0, copyright 0, original 1.
constexpr uint8_t kPESFlags = 0x81;
// program_mux_rate 25200 (× 50 bytes/s) with its two marker bits, then five reserved ones and
// pack_stuffing_length 0.
constexpr uint8_t kMuxRateAndStuffing[] = {0x01, 0x89, 0xC3, 0xF8};

// Writes a time as three marker-separated parts of 3, 15 and 15 bits behind a 4-bit prefix
// (time stamps) or behind '01' (the SCR base, whose low 32 bits enter the field).
void PutMarkedTime(BitWriter& bits, uint32_t value) {
    bits.PutBits(value >> 30, 3);
    bits.PutBits(1, 1);
    bits.PutBits((value >> 15) & 0x7FFF, 15);
    bits.PutBits(1, 1);
    bits.PutBits(value & 0x7FFF, 15);
    bits.PutBits(1, 1);
}

void AddPSTD(uint8_t* header, uint8_t scale, uint16_t size) {
    const uint8_t length = PESHeaderDataLength(header);
    // The extension goes after the optional fields already counted, so time stamps must be written
    // first or they would overwrite it.
    BitWriter bits(header + kPESHeaderFixedSize + length, kPSTDSize);
    // PES_private_data_flag, pack_header_field_flag, program_packet_sequence_counter_flag 0;
    // P-STD_buffer_flag 1; three reserved ones; PES_extension_flag_2 0.
    bits.PutBits(0x1E, 8);
    // '01', the scale bit and the 13-bit size fill two bytes after the flags byte.
    bits.PutBits(0b01, 2);
    bits.PutBits(scale, 1);
    bits.PutBits(size, 13);
    bits.AlignBits();
    AddPESHeaderDataLength(header, kPSTDSize);
    // Sets PES_extension_flag, the lowest bit of the byte holding the PTS/DTS flags.
    header[kPTSFlagsAt] |= 0x01;
}

}  // namespace

uint8_t* PutU8(uint8_t* at, uint8_t value) {
    *at = value;
    return at + 1;
}

uint8_t* PutU16BE(uint8_t* at, uint16_t value) {
    at[0] = static_cast<uint8_t>(value >> 8);
    at[1] = static_cast<uint8_t>(value);
    return at + 2;
}

uint8_t* PutU32BE(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (24 - 8 * i));
    return at + 4;
}

uint8_t* SetBit8(uint8_t* at, unsigned n) {
    *at |= static_cast<uint8_t>(1u << n);
    return at + 1;
}

uint8_t* SetBit16(uint8_t* at, unsigned n) {
    // Bits count from the least significant bit of the big-endian value: n = 9 sets bit 1 of
    // at[0], n = 3 sets bit 3 of at[1].
    SetBit8(at + (n < 8 ? 1 : 0), n % 8);
    return at + 2;
}

uint8_t* SetBit32(uint8_t* at, unsigned n) {
    // n = 20 becomes SetBit16(at, 4), setting bit 4 of at[1]; n = 3 sets bit 3 of at[3].
    SetBit16(at + (n < 16 ? 2 : 0), n % 16);
    return at + 4;
}

uint8_t* ClearBit8(uint8_t* at, unsigned n) {
    *at &= static_cast<uint8_t>(~(1u << n));
    return at + 1;
}

uint8_t* ClearBit16(uint8_t* at, unsigned n) {
    ClearBit8(at + (n < 8 ? 1 : 0), n % 8);
    return at + 2;
}

uint8_t* ClearBit32(uint8_t* at, unsigned n) {
    ClearBit16(at + (n < 16 ? 2 : 0), n % 16);
    return at + 4;
}

uint8_t* WriteTimeStamp(uint8_t* at, int64_t time, uint8_t prefix) {
    BitWriter bits(at, kTimeStampSize);
    // Only the prefix's high nibble is written; with the marked time the fields come to 40 bits.
    bits.PutBits(prefix >> 4, 4);
    PutMarkedTime(bits, Ticks90kHz(time));
    bits.AlignBits();
    return at + kTimeStampSize;
}

void InitPackHeader(uint8_t* pack) {
    PutU32BE(pack, start_code::kPack);
    // These six bytes stay zero until WriteSCR fills them.
    std::memset(pack + 4, 0, 6);
    std::memcpy(pack + 10, kMuxRateAndStuffing, sizeof kMuxRateAndStuffing);
}

void WriteSCR(uint8_t* pack, int64_t time) {
    // The 27 MHz time splits into a base of time/300 and an extension of 0 to 299: 27,000,301
    // gives base 90,001 and extension 1.
    const int64_t base = time / 300;
    const auto extension = static_cast<uint32_t>(time - base * 300);
    // '01', the 36-bit marked base, the 9-bit extension and a marker come to 48 bits, the six
    // bytes after the start code.
    BitWriter bits(pack + 4, 6);
    bits.PutBits(0b01, 2);
    PutMarkedTime(bits, static_cast<uint32_t>(base));
    bits.PutBits(extension, 9);
    bits.PutBits(1, 1);
    bits.AlignBits();
}

void InitPESHeader(uint8_t* header) {
    // Shifting the prefix up one byte leaves the stream id byte 0 until SetPESStreamId fills it.
    PutU32BE(header, start_code::kPrefix << 8);
    PutU16BE(header + kPacketLengthAt, 0);
    header[kFlagsAt] = kPESFlags;
    header[kPTSFlagsAt] = 0;
    header[kDataLengthAt] = 0;
}

void SetPESStreamId(uint8_t* header, uint8_t streamId) {
    header[kStreamIdAt] = streamId;
}

void SetPESPacketLength(uint8_t* header, uint16_t length) {
    PutU16BE(header + kPacketLengthAt, length);
}

uint16_t PESPacketLength(const uint8_t* header) {
    return static_cast<uint16_t>((header[kPacketLengthAt] << 8) | header[kPacketLengthAt + 1]);
}

void SetFullPESPacketLength(uint8_t* header) {
    SetPESPacketLength(header, kFullPESPacketLength);
}

void ShortenPESPacket(uint8_t* header, uint16_t n) {
    // Shortening by more than the current length fails the requirement instead of wrapping.
    LUMORA_REQUIRE(n <= PESPacketLength(header));
    SetPESPacketLength(header, static_cast<uint16_t>(PESPacketLength(header) - n));
}

uint8_t PESHeaderDataLength(const uint8_t* header) {
    return header[kDataLengthAt];
}

void SetPESHeaderDataLength(uint8_t* header, uint8_t length) {
    header[kDataLengthAt] = length;
}

void AddPESHeaderDataLength(uint8_t* header, uint8_t n) {
    header[kDataLengthAt] = static_cast<uint8_t>(header[kDataLengthAt] + n);
}

void SetPTS(uint8_t* header, int64_t pts) {
    // Keeps the low six flag bits and sets only the PTS flag, so a DTS flag set earlier is
    // cleared.
    header[kPTSFlagsAt] = static_cast<uint8_t>((header[kPTSFlagsAt] & 0x3F) | 0x80);
    WriteTimeStamp(header + kPESHeaderFixedSize, pts, kPTSPrefix);
    AddPESHeaderDataLength(header, kTimeStampSize);
}

void SetPTSAndDTS(uint8_t* header, int64_t pts, int64_t dts) {
    // ORing adds both flags without clearing others; PTS and DTS fill the first two time-stamp
    // slots.
    header[kPTSFlagsAt] |= 0xC0;
    WriteTimeStamp(header + kPESHeaderFixedSize, pts, kPTSPairPrefix);
    WriteTimeStamp(header + kPESHeaderFixedSize + kTimeStampSize, dts, kDTSPairPrefix);
    AddPESHeaderDataLength(header, 2 * kTimeStampSize);
}

void SetScramblingControl(uint8_t* header, uint8_t n) {
    // The scrambling bits are bits 5 and 4, and n is cut to two bits: n = 1 turns 0x81 into 0x91.
    header[kFlagsAt] = static_cast<uint8_t>((header[kFlagsAt] & ~0x30) | ((n & 3) << 4));
}

void AddVideoPSTD(uint8_t* header) {
    // The P-STD helpers differ only in the scale bit and 13-bit size they write.
    AddPSTD(header, 1, 232);
}
void AddPrivatePSTD(uint8_t* header) {
    AddPSTD(header, 1, 58);
}
void AddAudioPSTD(uint8_t* header) {
    AddPSTD(header, 0, 32);
}
void AddStillSubpicturePSTD(uint8_t* header) {
    AddPSTD(header, 1, 52);
}
void AddAudioZonePSTD(uint8_t* header) {
    AddPSTD(header, 1, 10);
}

void WritePaddingPacket(uint8_t* at, uint16_t size) {
    // size counts the whole packet; the length field gets what follows it, and every such byte is
    // 0xFF.
    LUMORA_REQUIRE(size >= kPESPacketLengthEnd);
    PutU32BE(at, (start_code::kPrefix << 8) | stream_id::kPadding);
    PutU16BE(at + 4, static_cast<uint16_t>(size - kPESPacketLengthEnd));
    std::memset(at + kPESPacketLengthEnd, 0xFF, size - kPESPacketLengthEnd);
}

}  // namespace lumora
