// The base of the DVD audio elementary stream parsers.
#pragma once

#include <array>
#include <cstdint>

#include "sessions/audio_parsers/time_stream.h"

namespace lumora {

/// The audio type codes that the access-unit lists of the planners use.
enum AudioTypeCode : int {
    kAudioTypeOtherPcm = 0,
    kAudioTypePcm48k16 = 2,
    kAudioTypePcm48k20 = 3,
    kAudioTypePcm48k24 = 4,
    kAudioTypeAc3 = 5,
    kAudioTypeMpeg = 6,
    kAudioTypePcm96k16 = 10,
    kAudioTypePcm96k20 = 11,
    kAudioTypePcm96k24 = 12,
    kAudioTypeDts = 13,
};

/// An audio elementary stream of a DVD: frames of a fixed number of samples, with the rate, the
/// sample format and the byte order of the file.
class dvd_audio_stream : public frame_time_stream {
  public:
    explicit dvd_audio_stream(rt_stream* raw);

    virtual int GetAudioType() = 0;
    /// Finds the first frame and reads its header.
    virtual int ParseHeader() = 0;
    /// Moves the start position to the first frame of the raw file.
    virtual int FindFirstFrame() = 0;
    /// True when both streams could be played as one.
    virtual bool IsSameFormat(dvd_audio_stream* other);
    virtual int SetSamplingRate(double rate);
    virtual int SetTimeCodeFormat(int32_t code);
    virtual int32_t GetTimeCodeFormat();
    virtual int32_t GetSamplesPerFrame() = 0;
    /// Payload bytes of one frame.
    virtual int32_t GetFrameSize() = 0;
    /// Bytes in front of each frame's payload inside a frame unit.
    virtual int32_t GetFramePrefixSize();
    virtual int32_t GetBitRate() = 0;
    /// True when a frame starts at the position.
    virtual bool IsFrameStart(int64_t position) = 0;
    /// 0 when a frame starts within the 2048 bytes at the position, else an error.
    virtual int IsFrameAhead(int64_t position) = 0;
    /// Derives the frame duration (and, below, frame sizes) from the parameters.
    virtual int Recalculate();

    double GetSamplingRate() const { return sampling_rate_; }
    int32_t GetBitsPerSample() const { return bits_per_sample_; }
    int32_t GetChannels() const { return channels_; }
    /// 1 when the file's 16-bit words are most significant byte first, 0 when swapped.
    uint8_t GetByteOrder() const { return byte_order_; }

  protected:
    // Reads 2048 bytes at the position and answers 0 when the pattern test finds a frame start
    // in them; the scratch block is this parser's own, so parsers on other threads never share it.
    template <class SyncTest>
    int ScanAheadFor(int64_t position, SyncTest is_sync);

    double sampling_rate_ = 48000.0;
    int32_t time_code_format_ = 0;
    int32_t bits_per_sample_ = 16;
    int32_t channels_ = 2;
    uint8_t byte_order_ = 1;
    int32_t frame_prefix_size_ = 0;

  private:
    std::array<uint8_t, 2048> ahead_block_{};
};

/// An audio stream whose frame size follows from a bit rate.
class bit_rate_stream : public dvd_audio_stream {
  public:
    using dvd_audio_stream::dvd_audio_stream;

    int32_t GetBitRate() override { return bit_rate_; }
    int32_t GetFrameSize() override { return frame_size_; }
    int Recalculate() override;
    /// Stores the rate and recalculates.
    virtual int SetBitRate(int32_t bits_per_second);

    double GetExactFrameSize() const { return exact_frame_size_; }
    int32_t GetGap() const { return gap_; }

  protected:
    int32_t bit_rate_ = 384000;
    double exact_frame_size_ = 0.0;
    int32_t frame_size_ = 0;
    int32_t gap_ = 0;
};

template <class SyncTest>
int dvd_audio_stream::ScanAheadFor(int64_t position, SyncTest is_sync) {
    int32_t done = 0;
    const int result = raw_->read_from_pos(position, ahead_block_.data(),
                                           static_cast<int32_t>(ahead_block_.size()), &done);
    if (result != 0) return result;
    for (int32_t i = 0; i < done; ++i)
        if (is_sync(ahead_block_.data() + i, done - i)) return 0;
    return kAudioNoSyncError;
}

}  // namespace lumora
