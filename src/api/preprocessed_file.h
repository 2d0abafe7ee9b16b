// Media files that preprocessing has turned into session files, and their streams.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "api/media_file.h"
#include "api/media_stream.h"

namespace lumora::MediaScript {

/// The video stream of a session file; its picture queries answer fixed values.
class PreprocessedVideoStream : public VideoStream {
  public:
    using VideoStream::VideoStream;

    int32_t GetFormat() const override { return 0; }
    int64_t GetDurationTicks() const override { return 0; }
    double GetDurationSeconds() const override { return 0.0; }
    int32_t GetWidth() const override { return 0; }
    int32_t GetHeight() const override { return 0; }
    int32_t GetVideoMode() const override { return 1; }
    double GetFrameRate() const override { return 0.0; }
    int32_t GetAspectMode() const override { return 1; }
    void SetVideoMode(int32_t) override {}
};

/// The audio stream of a session file; its sound queries answer 0.
class PreprocessedAudioStream : public AudioStream {
  public:
    using AudioStream::AudioStream;

    int32_t GetFormat() const override { return 0; }
    int64_t GetDurationTicks() const override { return 0; }
    double GetDurationSeconds() const override { return 0.0; }
    int32_t GetChannelCount() const override { return 0; }
    int32_t GetSampleRate() const override { return 0; }
    int32_t GetBitsPerSample() const override { return 0; }
};

/// The session file of one preprocessed media file; it owns the streams it makes, whose source
/// path is the session file's path.
class PreprocessedFile : public MediaFile {
  public:
    /// A media file on the session file's path, with no streams.
    explicit PreprocessedFile(const std::string& path) : MediaFile(path) {}
    /// Deletes every stream, then closes the file.
    ~PreprocessedFile() override;

    bool IsPreprocessed() const override { return true; }
    bool CollectVideoStreams(std::vector<VideoStream*>& streams) const override;
    bool CollectAudioStreams(std::vector<AudioStream*>& streams) const override;

    /// Makes a video stream of this file, keeps it and answers it.
    PreprocessedVideoStream* NewVideoStream();
    /// Makes an audio stream of this file, keeps it and answers it.
    PreprocessedAudioStream* NewAudioStream();
    /// Deletes every stream of both lists.
    void DeleteStreams();

  private:
    std::vector<std::unique_ptr<PreprocessedVideoStream>> videoStreams_;
    std::vector<std::unique_ptr<PreprocessedAudioStream>> audioStreams_;
};

}  // namespace lumora::MediaScript
