#include "encoders/audio/lpcm_layout.h"

#include <utility>

namespace lumora {

void RearrangeWavPairs(uint8_t* bytes, size_t length, int bits) {
    if (bits == 16) {
        // Each sample becomes big-endian; frames keep their order.
        for (size_t i = 0; i + 1 < length; i += 2) std::swap(bytes[i], bytes[i + 1]);
        return;
    }
    // 24-bit stereo: the upper two bytes of each sample first, then the four low bytes.
    for (size_t at = 0; at + 12 <= length; at += 12) {
        uint8_t* p = bytes + at;
        const uint8_t pair[12] = {p[2],  p[1],  p[5], p[4], p[8], p[7],
                                  p[11], p[10], p[0], p[3], p[6], p[9]};
        for (int i = 0; i < 12; ++i) p[i] = pair[i];
    }
}

void PackLpcmPair(const int32_t* s1, const int32_t* s2, int channels, int bits, uint8_t* out) {
    uint8_t* p = out;
    for (const int32_t* frame : {s1, s2}) {
        for (int c = 0; c < channels; ++c) {
            const auto sample = static_cast<uint32_t>(frame[c]);
            *p++ = static_cast<uint8_t>(sample >> 24);
            *p++ = static_cast<uint8_t>(sample >> 16);
        }
    }
    if (bits == 20) {
        // Two 4-bit extensions per byte, the first in the upper half.
        int nibble = 0;
        for (const int32_t* frame : {s1, s2}) {
            for (int c = 0; c < channels; ++c, ++nibble) {
                const uint8_t value = (static_cast<uint32_t>(frame[c]) >> 12) & 0x0F;
                if (nibble % 2 == 0) {
                    *p = static_cast<uint8_t>(value << 4);
                } else {
                    *p++ |= value;
                }
            }
        }
        if (nibble % 2 != 0) ++p;
    } else if (bits == 24) {
        for (const int32_t* frame : {s1, s2}) {
            for (int c = 0; c < channels; ++c) {
                *p++ = static_cast<uint8_t>(static_cast<uint32_t>(frame[c]) >> 8);
            }
        }
    }
}

}  // namespace lumora
