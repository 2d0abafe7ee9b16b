// The AC-3 elementary stream parser.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "sessions/audio_parsers/audio_param_keepers.h"
#include "sessions/audio_parsers/audio_time_code.h"
#include "sessions/audio_parsers/dvd_audio_stream.h"

namespace lumora {

/// Keeper indices of the AC-3 bit-stream information.
enum Ac3Param : int {
    kAc3Bsid = 0,
    kAc3Bsmod = 1,
    kAc3Acmod = 2,
    kAc3CenterMixLevel = 3,
    kAc3SurroundMixLevel = 4,
    kAc3DolbySurroundMode = 5,
    kAc3LfeOn = 6,
    kAc3DialNorm = 7,
    kAc3CompressionPresent = 8,
    kAc3LanguageCode = 9,
    kAc3MixLevel = 10,
    kAc3RoomType = 11,
    kAc3DialNorm2 = 12,
    kAc3Compression2Present = 13,
    kAc3LanguageCode2 = 14,
    kAc3MixLevel2 = 15,
    kAc3RoomType2 = 16,
    kAc3Copyright = 17,
    kAc3OriginalBitstream = 18,
    kAc3TimeCode1 = 19,
    kAc3TimeCode2 = 20,
    kAc3AdditionalInfo = 21,
};

/// An AC-3 elementary stream at 48 kHz, in either byte order of its 16-bit words, with or
/// without a 16-byte time-code record in front of every frame.
class ac3_stream : public bit_rate_stream {
  public:
    explicit ac3_stream(rt_stream* raw);

    int GetAudioType() override;
    int ParseHeader() override;
    int FindFirstFrame() override;
    int SetSamplingRate(double rate) override;
    int SetTimeCodeFormat(int32_t code) override;
    int32_t GetSamplesPerFrame() override { return 1536; }
    bool IsFrameStart(int64_t position) override;
    int IsFrameAhead(int64_t position) override;
    int Recalculate() override;
    int SetBitRate(int32_t bits_per_second) override;

    const ARRAY_AC3_PARAM_KEEPER& GetParams() const { return params_; }
    /// The first frame's time-code record, when the file has time codes.
    const std::optional<TimeCodeRecord>& GetFirstTimeCode() const { return first_time_code_; }
    int32_t GetTimeCodeRateIndex() const { return time_code_rate_index_; }
    bool GetTimeCodeDrop() const { return time_code_drop_; }

  private:
    bool IsSyncAt(const uint8_t* bytes) const;
    int ScanBuffer(size_t size);
    int ValidateHeader(size_t at);
    void NormaliseFrame(size_t at);
    void TakeTimeCodeRecord(size_t first);

    ARRAY_AC3_PARAM_KEEPER params_;
    std::vector<uint8_t> scan_;
    size_t scan_size_ = 0;
    size_t first_in_scan_ = 0;
    int32_t bit_rate_index_ = 0;
    int32_t time_code_rate_index_ = 0;
    bool time_code_drop_ = false;
    std::optional<TimeCodeRecord> first_time_code_;
};

}  // namespace lumora
