// The byte writers every pack builder shares: big-endian values, bits of big-endian fields, the
// pack header with its system clock reference, and the PES packet header with its time stamps,
// P-STD buffer field, scrambling bits and length (ISO/IEC 13818-1 clauses 2.5.3 and 2.4.3.6).
#pragma once

#include <cstdint>

namespace lumora {

/// Bytes of a pack, one per sector.
inline constexpr uint16_t kPackSize = 2048;
/// Bytes of the pack header (no pack stuffing).
inline constexpr uint16_t kPackHeaderSize = 14;
/// Bytes of a PES header up to and including PES_header_data_length.
inline constexpr uint16_t kPESHeaderFixedSize = 9;
/// Bytes of a PES header up to and including PES_packet_length.
inline constexpr uint16_t kPESPacketLengthEnd = 6;
/// PES_packet_length of a packet that fills a pack after its pack header.
inline constexpr uint16_t kFullPESPacketLength = kPackSize - kPackHeaderSize - kPESPacketLengthEnd;
/// Bytes of a time stamp.
inline constexpr uint16_t kTimeStampSize = 5;
/// Bytes of the PES extension that carries the P-STD buffer field.
inline constexpr uint16_t kPSTDSize = 3;
/// The most stuffing bytes a PES header takes; a larger gap gets a padding packet.
inline constexpr uint16_t kMaxStuffing = 7;

/// Time-stamp prefixes: PTS alone, PTS of a pair, DTS of a pair.
inline constexpr uint8_t kPTSPrefix = 0x20;
inline constexpr uint8_t kPTSPairPrefix = 0x30;
inline constexpr uint8_t kDTSPairPrefix = 0x10;

/// Writes one byte; returns the pointer after it.
uint8_t* PutU8(uint8_t* at, uint8_t value);
/// Writes a 16-bit value big-endian; returns the pointer after it.
uint8_t* PutU16BE(uint8_t* at, uint16_t value);
/// Writes a 32-bit value big-endian; returns the pointer after it.
uint8_t* PutU32BE(uint8_t* at, uint32_t value);

/// Sets bit n (0 = least significant) of the 8-bit field; returns the pointer after it.
uint8_t* SetBit8(uint8_t* at, unsigned n);
/// Sets bit n of the big-endian 16-bit field; returns the pointer after it.
uint8_t* SetBit16(uint8_t* at, unsigned n);
/// Sets bit n of the big-endian 32-bit field; returns the pointer after it.
uint8_t* SetBit32(uint8_t* at, unsigned n);
/// Clears bit n of the 8-bit field; returns the pointer after it.
uint8_t* ClearBit8(uint8_t* at, unsigned n);
/// Clears bit n of the big-endian 16-bit field; returns the pointer after it.
uint8_t* ClearBit16(uint8_t* at, unsigned n);
/// Clears bit n of the big-endian 32-bit field; returns the pointer after it.
uint8_t* ClearBit32(uint8_t* at, unsigned n);

/// The 90 kHz count of a 27 MHz time (truncating), of which the fields keep the low 32 bits.
constexpr uint32_t Ticks90kHz(int64_t time) {
    return static_cast<uint32_t>(time / 300);
}

/// Writes the 5-byte time stamp of the 27 MHz time with the prefix; returns the pointer after it.
uint8_t* WriteTimeStamp(uint8_t* at, int64_t time, uint8_t prefix);

/// Writes the 14-byte pack header with a zero SCR: 10080000 bit/s, no pack stuffing.
void InitPackHeader(uint8_t* pack);
/// Writes the SCR of the 27 MHz time into the pack header.
void WriteSCR(uint8_t* pack, int64_t time);

/// Writes the 9 fixed bytes of a PES header (stream id and lengths 0).
void InitPESHeader(uint8_t* header);
/// Sets the stream id of the PES header.
void SetPESStreamId(uint8_t* header, uint8_t streamId);
/// Sets PES_packet_length.
void SetPESPacketLength(uint8_t* header, uint16_t length);
/// PES_packet_length.
uint16_t PESPacketLength(const uint8_t* header);
/// Sets PES_packet_length to fill the pack after its header (2028).
void SetFullPESPacketLength(uint8_t* header);
/// Subtracts n from PES_packet_length.
void ShortenPESPacket(uint8_t* header, uint16_t n);
/// PES_header_data_length.
uint8_t PESHeaderDataLength(const uint8_t* header);
/// Sets PES_header_data_length.
void SetPESHeaderDataLength(uint8_t* header, uint8_t length);
/// Adds n to PES_header_data_length.
void AddPESHeaderDataLength(uint8_t* header, uint8_t n);

/// Writes a lone PTS after the fixed header and counts its 5 bytes.
void SetPTS(uint8_t* header, int64_t pts);
/// Writes a PTS and a DTS after the fixed header and counts their 10 bytes.
void SetPTSAndDTS(uint8_t* header, int64_t pts, int64_t dts);
/// Sets PES_scrambling_control to the two low bits of n.
void SetScramblingControl(uint8_t* header, uint8_t n);

/// Appends the P-STD field of a video stream (scale 1, 232 × 1024 bytes).
void AddVideoPSTD(uint8_t* header);
/// Appends the P-STD field of private stream 1 (scale 1, 58 × 1024 bytes).
void AddPrivatePSTD(uint8_t* header);
/// Appends the P-STD field of an MPEG audio stream (scale 0, 32 × 128 bytes).
void AddAudioPSTD(uint8_t* header);
/// Appends the P-STD field of the audio still video set's subpicture (scale 1, 52 × 1024 bytes).
void AddStillSubpicturePSTD(uint8_t* header);
/// Appends the P-STD field of DVD-Audio audio and real-time data (scale 1, 10 × 1024 bytes).
void AddAudioZonePSTD(uint8_t* header);

/// Writes a padding packet of `size` bytes in all (at least 6): start code, length, 0xFF bytes.
void WritePaddingPacket(uint8_t* at, uint16_t size);

}  // namespace lumora
