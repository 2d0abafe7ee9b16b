// The fixed system headers of the packs that carry one (ISO/IEC 13818-1 clause 2.5.3.5) and the
// two private-stream-2 packets of a navigation pack.
#pragma once

#include <cstdint>

namespace lumora {

/// Bytes of the navigation pack's system header.
inline constexpr uint16_t kNavSystemHeaderSize = 24;
/// Bytes of the system header of an audio title set stream's first pack.
inline constexpr uint16_t kAOBSystemHeaderSize = 18;
/// Bytes of the system header of the audio still video set's highlight pack.
inline constexpr uint16_t kStillHighlightSystemHeaderSize = 21;
/// PES_packet_length of the PCI packet and of the DSI packet.
inline constexpr uint16_t kPCIPacketLength = 980;
inline constexpr uint16_t kDSIPacketLength = 1018;
/// Sub-stream ids of the PCI and DSI packets.
inline constexpr uint8_t kPCISubStreamId = 0x00;
inline constexpr uint8_t kDSISubStreamId = 0x01;

/// Writes the navigation pack's system header; audio_bound and the packet rate restriction flag
/// stay 0 until the pack's SCR is set.
void InitNavSystemHeader(uint8_t* at);
/// Writes the system header of the first pack of an audio title set stream.
void InitAOBSystemHeader(uint8_t* at);
/// Writes the system header of the audio still video set's highlight pack.
void InitStillHighlightSystemHeader(uint8_t* at);
/// Writes the PCI packet: header, sub-stream id 00 and 979 zero bytes.
void InitPCIPacket(uint8_t* at);
/// Writes the DSI packet: header, sub-stream id 01 and 1017 zero bytes.
void InitDSIPacket(uint8_t* at);

}  // namespace lumora
