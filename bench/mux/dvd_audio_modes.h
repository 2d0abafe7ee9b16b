// The audio coding modes the DVD-Audio benchmarks plan and write.
#pragma once

#include "records/pcm_coding_mode.h"

namespace lumora::bench {

/// 24-bit/96 kHz stereo linear PCM of the DVD-Audio 48 kHz family.
inline PCMCodingMode Stereo96k24() {
    PCMCodingMode mode;
    mode.SetChannelAssignment(1);
    mode.SetBitsPerSample(24);
    mode.SetSamplingRate(96000);
    mode.SetAudioType(kAudioTypeAPCM48);
    return mode;
}

}  // namespace lumora::bench
