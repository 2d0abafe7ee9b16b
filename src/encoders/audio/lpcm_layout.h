// The byte arrangement of DVD linear PCM and its rearrangement from WAV sample frames.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lumora {

/// Bytes of one pair of sample frames in the DVD linear PCM arrangement.
constexpr size_t LpcmPairBytes(int bits, int channels) {
    return static_cast<size_t>(bits) * channels * 2 / 8;
}

/// Rearranges whole pairs of little-endian WAV sample frames in place into DVD linear PCM:
/// 16 bits (1 or 2 channels) or 24 bits (2 channels).
void RearrangeWavPairs(uint8_t* bytes, size_t length, int bits);

/// Packs one pair of frames (s1, s2: one left-justified 32-bit sample per channel) into
/// LpcmPairBytes(bits, channels) bytes; bits is 16, 20 or 24.
void PackLpcmPair(const int32_t* s1, const int32_t* s2, int channels, int bits, uint8_t* out);

}  // namespace lumora
