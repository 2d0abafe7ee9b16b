// MPEG start codes of video elementary streams and program streams (ISO/IEC 13818-2 Table 6-1,
// ISO/IEC 13818-1 Table 2-33 and Table 2-18).
#pragma once

#include <cstdint>

namespace lumora {

/// Start codes, as the four bytes 00 00 01 xx read big-endian.
namespace start_code {
/// The three bytes 00 00 01 that begin every start code.
inline constexpr uint32_t kPrefix = 0x000001;
inline constexpr uint32_t kPicture = 0x00000100;
inline constexpr uint32_t kFirstSlice = 0x00000101;
inline constexpr uint32_t kLastSlice = 0x000001AF;
inline constexpr uint32_t kUserData = 0x000001B2;
inline constexpr uint32_t kSequenceHeader = 0x000001B3;
inline constexpr uint32_t kSequenceError = 0x000001B4;
inline constexpr uint32_t kExtension = 0x000001B5;
inline constexpr uint32_t kSequenceEnd = 0x000001B7;
inline constexpr uint32_t kGroup = 0x000001B8;
/// MPEG_program_end_code of a program stream.
inline constexpr uint32_t kProgramEnd = 0x000001B9;
/// pack_start_code of a program stream pack header.
inline constexpr uint32_t kPack = 0x000001BA;
/// system_header_start_code.
inline constexpr uint32_t kSystemHeader = 0x000001BB;
}  // namespace start_code

/// extension_start_code_identifier values that follow an extension start code (Table 6-2).
namespace extension_id {
inline constexpr uint8_t kSequence = 1;
inline constexpr uint8_t kSequenceDisplay = 2;
inline constexpr uint8_t kQuantMatrix = 3;
inline constexpr uint8_t kPictureDisplay = 7;
inline constexpr uint8_t kPictureCoding = 8;
}  // namespace extension_id

}  // namespace lumora
