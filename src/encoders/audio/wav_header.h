// Reads what the WAV converter needs of a WAV file's header.
#pragma once

#include <cstdint>

#include "streams/file_rt_stream.h"

namespace lumora {

/// What the converter needs of a WAV file's header.
struct WavFormat {
    uint16_t format_tag = 0;
    uint16_t channels = 0;
    uint32_t sample_rate = 0;
    uint16_t bits_per_sample = 0;
    uint64_t data_start = 0;  ///< offset of the first sample byte
    uint64_t data_size = 0;   ///< the data chunk's size, cut to the bytes the file really holds
};

/// Reads the RIFF header, the format chunk and the position and size of the data chunk from the
/// start of the file. Throws BR_X ('DVer') kWavBadHeader for a malformed or non-PCM header,
/// kWavReadError when the file ends inside its chunk list or cannot be read.
WavFormat ReadWavHeader(file_rt_stream& file);

}  // namespace lumora
