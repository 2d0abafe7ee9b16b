// Decodes a movie file's first sound track to 48 kHz 16-bit samples.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lumora {

/// Decodes the first sound track of a movie file (anything FFmpeg reads) to 48000 Hz 16-bit
/// native samples, interleaved, with the track's own channel count. Errors are BR_X ('DVer',
/// the codes of movie_audio_errors.h) naming the file.
class MovieAudioDecoder {
  public:
    explicit MovieAudioDecoder(const std::string& path);
    ~MovieAudioDecoder();
    MovieAudioDecoder(const MovieAudioDecoder&) = delete;
    MovieAudioDecoder& operator=(const MovieAudioDecoder&) = delete;

    /// Channels of the sound track.
    int Channels() const { return channels_; }
    /// Frames at 48000 Hz the track's duration promises (0 when the file does not say).
    int64_t EstimatedFrames() const { return estimated_frames_; }
    /// The track's start and end in seconds.
    double StartSeconds() const { return start_seconds_; }
    double EndSeconds() const { return end_seconds_; }
    /// Decodes up to frames frames into samples (frames × Channels values); returns the frames
    /// delivered, fewer only at the end of the track.
    int64_t Read(int16_t* samples, int64_t frames);

  private:
    struct Impl;
    bool DecodeMore();
    // Appends what the resampler still holds to the pending samples; true when there was any.
    bool DrainResampler();

    std::unique_ptr<Impl> impl_;
    std::string path_;
    int channels_ = 0;
    int64_t estimated_frames_ = 0;
    double start_seconds_ = 0, end_seconds_ = 0;
    std::vector<int16_t> pending_;  // converted samples not yet delivered
    size_t pending_first_ = 0;
    bool finished_ = false;
};

}  // namespace lumora
