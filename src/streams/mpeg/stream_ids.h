// The stream_id byte of a program stream's packets (ISO/IEC 13818-1 Table 2-18) and the first
// byte of a private_stream_1 payload that DVD-Video players read as its sub-stream number.
#pragma once

#include <cstdint>

namespace lumora {

/// stream_id values: the fourth byte of a PES packet's start code 00 00 01 xx.
namespace stream_id {
/// In a system header's stream entries: every audio stream (ISO/IEC 13818-1 clause 2.5.3.6).
inline constexpr uint8_t kAllAudio = 0xB8;
/// In a system header's stream entries: every video stream.
inline constexpr uint8_t kAllVideo = 0xB9;
inline constexpr uint8_t kProgramStreamMap = 0xBC;
/// Carries AC-3, DTS, linear PCM and subpicture packets behind a sub-stream number.
inline constexpr uint8_t kPrivateStream1 = 0xBD;
inline constexpr uint8_t kPadding = 0xBE;
/// Carries the navigation data of a DVD-Video navigation pack.
inline constexpr uint8_t kPrivateStream2 = 0xBF;
/// MPEG audio streams 0 to 31 are kAudioFirst + number.
inline constexpr uint8_t kAudioFirst = 0xC0;
inline constexpr uint8_t kAudioLast = 0xDF;
/// MPEG video streams 0 to 15 are kVideoFirst + number.
inline constexpr uint8_t kVideoFirst = 0xE0;
inline constexpr uint8_t kVideoLast = 0xEF;
}  // namespace stream_id

/// Sub-stream numbers inside private_stream_1; each kind adds the stream's number to its base.
namespace sub_stream_id {
inline constexpr uint8_t kSubpictureFirst = 0x20;  ///< 32 subpicture streams
inline constexpr uint8_t kAc3First = 0x80;         ///< 8 AC-3 streams
inline constexpr uint8_t kDtsFirst = 0x88;         ///< 8 DTS streams
inline constexpr uint8_t kLpcmFirst = 0xA0;        ///< 8 linear PCM streams
}  // namespace sub_stream_id

}  // namespace lumora
