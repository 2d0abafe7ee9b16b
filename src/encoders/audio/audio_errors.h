// The codes of the WAV to linear PCM conversion.
#pragma once

#include <cstdint>

namespace lumora {

/// Codes of the WAV to linear PCM conversion (domain 'DVer').
inline constexpr int32_t kWavBadHeader = -26201;  ///< "Invalid wav header data."
inline constexpr int32_t kWavBadBits = -26202;  ///< "Only 16-bit and 24-bit streams are supported."
inline constexpr int32_t kWavBadRate = -26203;  ///< "Only 48KHz sample rate is supported."
inline constexpr int32_t kWavBadChannels =
    -26204;  ///< "Only mono and stereo streams are supported."
inline constexpr int32_t kWavWriteError = -26206;  ///< "Error writing wav data"
inline constexpr int32_t kWavReadError = -26207;   ///< "Error reading wav data"
inline constexpr int32_t kWavShortFile =
    -26208;  ///< "File length shorter than the header position"
inline constexpr int32_t kEncoderCancelled = -2;  ///< the caller asked the work to stop

}  // namespace lumora
