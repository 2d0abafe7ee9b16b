// The MPEG-1 Layer II audio elementary stream parser.
#pragma once

#include <cstddef>
#include <vector>

#include "sessions/audio_parsers/dvd_audio_stream.h"

namespace lumora {

/// An MPEG-1 Layer II audio elementary stream.
class mpeg_audio_stream : public bit_rate_stream {
  public:
    explicit mpeg_audio_stream(rt_stream* raw);

    int GetAudioType() override;
    int ParseHeader() override;
    int FindFirstFrame() override;
    int SetSamplingRate(double rate) override;
    // 1152 samples per frame, so each frame lasts 24 ms at 48 kHz.
    int32_t GetSamplesPerFrame() override { return 1152; }
    bool IsFrameStart(int64_t position) override;
    int IsFrameAhead(int64_t position) override;
    int Recalculate() override;
    int SetBitRate(int32_t bits_per_second) override;

    // The position in kMpegLayer2BitRates of the last rate passed to SetBitRate, or 0 when that
    // rate was not in the table.
    int32_t GetBitRateIndex() const { return bit_rate_index_; }
    int GetPaddingBit() const { return padding_; }

  private:
    int ValidateHeader(size_t at);

    // FindFirstFrame zeroes and refills this buffer of kScanBytes on every call.
    std::vector<uint8_t> scan_;
    int32_t bit_rate_index_ = 0;
    int padding_ = 0;
};

}  // namespace lumora
