// The codes of the movie sound to linear PCM conversion.
#pragma once

#include <cstdint>

namespace lumora {

/// Codes of the movie sound to linear PCM conversion (domain 'DVer').
inline constexpr int32_t kMovieOpenFailed = -26220;       ///< the movie cannot be opened or read
inline constexpr int32_t kMovieNoSound = -26221;          ///< the movie has no sound track
inline constexpr int32_t kMovieTooManyChannels = -26222;  ///< only mono and stereo convert
inline constexpr int32_t kMovieDecodeFailed = -26223;     ///< the sound cannot be decoded
inline constexpr int32_t kMovieWriteFailed = -26224;      ///< the linear PCM file cannot be written

}  // namespace lumora
