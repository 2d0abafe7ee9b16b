// The linear PCM audio stream parser.
#pragma once

#include "sessions/audio_parsers/dvd_audio_stream.h"

namespace lumora {

/// Linear PCM audio at 48 or 96 kHz: frames of 1/600 s from a given byte offset, whose
/// parameters come from outside (a WAV header or the author).
class pcm_stream : public dvd_audio_stream {
  public:
    pcm_stream(rt_stream* raw, int64_t start_position);

    int GetAudioType() override;
    int ParseHeader() override { return 0; }
    int FindFirstFrame() override { return 0; }
    bool IsSameFormat(dvd_audio_stream* other) override;
    int SetSamplingRate(double rate) override;
    int32_t GetSamplesPerFrame() override;
    int32_t GetFrameSize() override { return bytes_per_frame_unit_; }
    int32_t GetBitRate() override;
    bool IsFrameStart(int64_t) override { return true; }
    int IsFrameAhead(int64_t) override { return 0; }
    int Recalculate() override;

    /// 16, 20 or 24 bits; anything else answers -12010.
    int SetBitsPerSample(int32_t bits);
    /// 1 to 8 channels; anything else answers -12010.
    int SetChannels(int32_t channels);
};

}  // namespace lumora
