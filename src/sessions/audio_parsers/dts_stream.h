// The DTS core elementary stream parser.
#pragma once

#include <cstddef>
#include <vector>

#include "sessions/audio_parsers/audio_param_keepers.h"
#include "sessions/audio_parsers/dvd_audio_stream.h"

namespace lumora {

/// Keeper indices of the DTS core frame header.
enum DtsParam : int {
    // ParseHeader stores its fields under these slots in this order, reading them one after
    // another after the sync word. It writes nothing to kDtsHeaderCrc for a frame whose CRC flag
    // is 0, so that slot keeps its earlier value.
    kDtsFrameType = 0,
    kDtsDeficitSamples = 1,
    kDtsCrcPresent = 2,
    kDtsBlockCount = 3,
    kDtsFrameByteSize = 4,
    kDtsChannelArrangement = 5,
    kDtsSamplingFrequency = 6,
    kDtsBitRate = 7,
    kDtsDownMix = 8,
    kDtsDynamicRange = 9,
    kDtsTimeStamp = 10,
    kDtsAuxiliaryData = 11,
    kDtsHdcdAndExtension = 12,
    kDtsExtendedCoding = 13,
    kDtsSyncInsertion = 14,
    kDtsLfe = 15,
    kDtsPredictorHistory = 16,
    kDtsHeaderCrc = 17,
    kDtsMultirateInterpolator = 18,
    kDtsEncoderRevision = 19,
    kDtsCopyHistory = 20,
    kDtsSourceResolution = 21,
    kDtsFrontSumDifference = 22,
    kDtsSurroundSumDifference = 23,
    kDtsDialNorm = 24,
};

/// A DTS core elementary stream (sync word 7F FE 80 01).
class dts_stream : public bit_rate_stream {
  public:
    explicit dts_stream(rt_stream* raw);

    int GetAudioType() override;
    int ParseHeader() override;
    int FindFirstFrame() override;
    // Recalculate divides this count by the sampling rate to get the frame duration, so a 48 kHz
    // stream gets frames of about 10.7 ms.
    int32_t GetSamplesPerFrame() override { return 512; }
    bool IsFrameStart(int64_t position) override;
    int IsFrameAhead(int64_t position) override;

    const ARRAY_DTS_PARAM_KEEPER& GetParams() const { return params_; }

  private:
    int ValidateHeader(size_t at);

    ARRAY_DTS_PARAM_KEEPER params_;
    // FindFirstFrame fills this buffer from the start position. It sets scan_size_ to the bytes
    // actually read and first_in_scan_ to the first frame's offset, so ParseHeader reads the
    // header from here without reading the file again.
    std::vector<uint8_t> scan_;
    size_t scan_size_ = 0;
    size_t first_in_scan_ = 0;
};

}  // namespace lumora
