#pragma once

#include <cstdint>
#include <string>

#include "encoders/video/encoder_context.h"

namespace lumora {

/// Result of a transcoding the progress callback stopped.
inline constexpr int kTranscoderStopped = -2;
/// Result of any failed transcoding or refused setting.
inline constexpr int kTranscoderFailed = -1;

/// Transcodes the video track of a movie file (AVI, QuickTime or anything FFmpeg reads) into an
/// MPEG video elementary stream with the engine's own encoder, one output picture per source
/// picture. Settings persist until changed.
class M2VMotionTranscoder {
  public:
    /// Progress: (context, fraction done); true asks the transcoding to stop.
    using ProgressCallback = bool (*)(void* context, float fraction);

    /// Video mode 0 PAL or 1 NTSC; format 1 MPEG-2 or 0 MPEG-1; the picture's width and height
    /// (a size legal on a DVD); aspect 1 4:3, else 16:9; progressive nonzero for progressive
    /// frames. 0, or kTranscoderFailed with the mode unchanged.
    int SetMode(int32_t videoMode, int32_t mpegFormat, uint32_t width, uint32_t height,
                int32_t aspect, int32_t progressive);
    /// The constant bit rate in bit/s the stream declares; its quantiser follows from it.
    void SetCBR(uint32_t bitRate);
    /// Whether interlaced pictures show their top field first.
    void StartOnTopField(bool topFirst);
    /// The path of the stream file to write.
    void SetDestFile(const std::string& path);
    /// The progress callback (none: nothing is reported).
    void SetProgressCallback(ProgressCallback callback);

    /// Transcodes an AVI file; 0, kTranscoderStopped or kTranscoderFailed (text in LastError).
    /// The stream is written only once complete: a failure or a stop writes nothing.
    int EncodeDirectShowFile(const std::string& source, void* context);
    /// Transcodes a QuickTime (or any other) movie file, as EncodeDirectShowFile.
    int EncodeQuicktimeMovie(const std::string& movie, void* context);

    /// The text of the last failure.
    const std::string& LastError() const { return error_; }
    /// The quantiser scale code a bit rate gives in the mode in force (1 to 31).
    int QualityForBitRate(uint32_t bitRate) const;

  private:
    int Encode(const std::string& source, void* context);

    SequenceMode mode_;
    uint32_t bitRate_ = 6000000;
    bool topFirst_ = true;
    std::string destination_;
    ProgressCallback callback_ = nullptr;
    std::string error_;
};

}  // namespace lumora
