// Interleaves per-channel samples into a DVD linear PCM stream.
#pragma once

#include <array>
#include <cstdint>

#include "records/pcm_coding_mode.h"
#include "streams/rt_stream.h"

namespace lumora {

/// Packs up to 8 per-channel streams of 32-bit left-justified native samples into one DVD
/// linear PCM stream: per unit the group-2 pair, then ratio group-1 pairs.
class DVD_LPCM_Interleaver {
  public:
    /// Lays the units out for the mode (16, 20 or 24 bits, at most 8 channels in all); a second
    /// group counts only for the DVD-Audio types.
    explicit DVD_LPCM_Interleaver(const PCMCodingMode& mode);

    /// Packs and writes as many units as fit one pass; returns the group-1 frames written.
    unsigned Process();
    /// Calls Process until it does nothing or limit frames are written; returns the sum.
    unsigned Run(unsigned limit);

    /// Bytes of one unit.
    int UnitBytes() const { return unit_bytes_; }

    std::array<rt_stream*, 8> mRawStreams{};  ///< group-1 channels first, then group 2
    rt_stream* mInterleavedStream = nullptr;

  private:
    struct GroupFormat {
        int bits = 0;
        int channels = 0;
        int pair_bytes = 0;
    };

    void ReadSamples(int channel, int count);

    PCMCodingMode mode_;
    GroupFormat format_[2];
    int ratio_ = 1;
    int unit_bytes_ = 0;
    int32_t samples_[8][16] = {};
    uint8_t unit_[2 * 6 * 8 + 6 * 8] = {};
};

}  // namespace lumora
