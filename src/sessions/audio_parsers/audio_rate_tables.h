// Bit rate and sampling rate tables of AC-3 and MPEG-1 audio.
#pragma once

#include <cstdint>

namespace lumora {

/// AC-3 bit rates in bit/s by half the frame-size code (ATSC A/52, Table 5.18).
inline constexpr int32_t kAc3BitRates[19] = {32000,  40000,  48000,  56000,  64000,  80000,  96000,
                                             112000, 128000, 160000, 192000, 224000, 256000, 320000,
                                             384000, 448000, 512000, 576000, 640000};

/// MPEG-1 Layer II bit rates in bit/s by bit-rate index; 0 is the free format
/// (ISO/IEC 11172-3, bitrate_index of 2.4.2.3).
inline constexpr int32_t kMpegLayer2BitRates[15] = {0,      32000,  48000,  56000,  64000,
                                                    80000,  96000,  112000, 128000, 160000,
                                                    192000, 224000, 256000, 320000, 384000};

/// MPEG-1 audio sampling rates by sampling-frequency index (ISO/IEC 11172-3, 2.4.2.3).
inline constexpr double kMpegSamplingRates[3] = {44100.0, 48000.0, 32000.0};

}  // namespace lumora
