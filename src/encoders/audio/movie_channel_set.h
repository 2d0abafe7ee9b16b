// Sound channels addressed by index, and the set of a movie file's first sound track.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "encoders/audio/movie_audio_decoder.h"

namespace lumora {

/// A set of sound channels addressed by index: 0 "left", 1 "center", 2 "right".
class ChannelSet {
  public:
    virtual ~ChannelSet() = default;
    /// Bit i set when channel i exists.
    virtual unsigned ChannelMask() = 0;
    /// The channel's two times in seconds (start and end), sampling rate and frame count;
    /// 0 for success.
    virtual int16_t ChannelFormat(int channel, double* first_time, double* sampling_rate,
                                  double* second_time, uint32_t* frames) = 0;
    /// The channel's name; empty for an unknown index.
    virtual std::string ChannelName(int channel) = 0;
    /// Reads count samples of the channel from frame first on; *delivered (when given) receives
    /// how many there were (fewer at the end of the sound). 0 for success, else an error code.
    virtual int16_t ReadChannel(int channel, int64_t first, int32_t count, int16_t* samples,
                                int32_t* delivered = nullptr) = 0;

    /// The existing channel with the most frames (the lowest index on equal counts); throws
    /// BR_X ('DVer', kMovieNoSound) when no channel exists.
    int LongestChannel();
};

/// The channel set of a movie file's first sound track, decoded by FFmpeg to 48000 Hz 16-bit;
/// mono sound is the centre channel, stereo left and right. Reads move forward through the
/// sound: a window of decoded frames serves each channel in turn.
class MovieChannelSet : public ChannelSet {
  public:
    /// Opens the movie; throws BR_X ('DVer') when it has no sound, more than two channels, or
    /// cannot be read.
    explicit MovieChannelSet(const std::string& path);

    unsigned ChannelMask() override;
    int16_t ChannelFormat(int channel, double* first_time, double* sampling_rate,
                          double* second_time, uint32_t* frames) override;
    std::string ChannelName(int channel) override;
    int16_t ReadChannel(int channel, int64_t first, int32_t count, int16_t* samples,
                        int32_t* delivered = nullptr) override;

    /// The channels of the sound (1 or 2).
    int SoundChannels() const { return decoder_.Channels(); }

  private:
    void Fill(int64_t first, int64_t count);

    MovieAudioDecoder decoder_;
    std::vector<int16_t> window_;  // interleaved frames from window_first_ on
    int64_t window_first_ = 0;
    bool ended_ = false;
};

/// The name the library's movie preprocessing used for this set.
using QuickTimeChannelSet = MovieChannelSet;

}  // namespace lumora
