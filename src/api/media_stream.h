// The video and audio streams of a media file, with the filters that process and cache them.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "api/cache_accessors.h"
#include "build/media_script_progress.h"
#include "encoders/pipes/filter_net.h"
#include "files/paths/file_location.h"
#include "tree/node_ref.h"

namespace lumora::MediaScript {

class MediaFile;

/// A receiver of what a stream's filters deliver.
class MediaStreamOutput {
  public:
    virtual ~MediaStreamOutput() = default;
    /// Takes one delivery of bytes.
    virtual void Accept(std::span<const uint8_t> data) = 0;
};

/// One stream of a media file: a way back to its source file, and a net of synchronous filters
/// that processes it once, keeping their state in the file's cache map.
class MediaStream {
  public:
    /// A stream of the file (not owned): no kind, caching on, an empty net.
    explicit MediaStream(MediaFile* file);
    MediaStream(const MediaStream&) = delete;
    MediaStream& operator=(const MediaStream&) = delete;
    virtual ~MediaStream();

    /// Runs the filter net once, reporting to the progress object, and marks the cache data
    /// complete; a stop leaves the stream unprocessed and its cache data incomplete.
    virtual void Process();
    /// Gives the data to every output in making order; true when the data is empty. A null
    /// output raises NullPtrReferenceError -102.
    virtual bool PassToOutputs(std::span<const uint8_t> data);
    /// The stream's format code.
    virtual int32_t GetFormat() const = 0;
    /// The stream's duration in 27 MHz ticks.
    virtual int64_t GetDurationTicks() const = 0;
    /// The stream's duration in seconds.
    virtual double GetDurationSeconds() const = 0;

    /// Names the stream's source file.
    void SetSourceFile(const std::string& path);
    /// The full path of the source file.
    std::string GetSourcePath() const;
    bool IsCaching() const { return caching_; }
    void SetCaching(bool caching) { caching_ = caching; }
    bool IsProcessed() const { return processed_; }
    const std::string& GetKind() const { return kind_; }
    MediaFile* GetFile() const { return file_; }
    /// The progress object of Process (not owned; null: no reports).
    void SetProgress(Progress* progress) { progress_ = progress; }

    /// The net whose filters Process runs.
    CorvoInfPipes::FilterNetSyncInf& GetFilterNet() { return net_; }
    /// Appends an output; the stream owns it.
    void AddOutput(std::unique_ptr<MediaStreamOutput> output);
    /// Registers a node of the cache map in which a filter keeps its data; the stream holds a
    /// reference, so the node outlives a cache map that is cleared meanwhile.
    void AddCacheData(AVTree* node);
    FilterStateAccessor& GetFilterState() { return *filterState_; }
    AVTree& GetStateTree() const { return *stateTree_.AsTree(); }

  protected:
    void SetKind(std::string kind) { kind_ = std::move(kind); }

  private:
    MediaFile* file_;
    bool processed_ = false;
    Progress* progress_ = nullptr;
    std::string kind_;
    FileSpec source_;
    bool caching_ = true;
    CorvoInfPipes::FilterNetSyncInf net_;
    std::vector<std::unique_ptr<MediaStreamOutput>> outputs_;
    std::vector<AVTreeNodeRef> cacheData_;
    std::unique_ptr<FilterStateAccessor> filterState_;
    AVTreeNodeRef stateTree_;
};

/// A video stream; its picture queries are answered by the concrete classes.
class VideoStream : public MediaStream {
  public:
    explicit VideoStream(MediaFile* file) : MediaStream(file) { SetKind("video"); }

    virtual int32_t GetWidth() const = 0;
    virtual int32_t GetHeight() const = 0;
    /// 1 for NTSC, 0 for PAL.
    virtual int32_t GetVideoMode() const = 0;
    virtual double GetFrameRate() const = 0;
    /// The picture's aspect mode (as the project's aspectMode).
    virtual int32_t GetAspectMode() const = 0;
    /// Asks the stream for a video mode.
    virtual void SetVideoMode(int32_t mode) = 0;
};

/// An audio stream; its sound queries are answered by the concrete classes.
class AudioStream : public MediaStream {
  public:
    explicit AudioStream(MediaFile* file) : MediaStream(file) { SetKind("audio"); }

    virtual int32_t GetChannelCount() const = 0;
    virtual int32_t GetSampleRate() const = 0;
    virtual int32_t GetBitsPerSample() const = 0;
};

}  // namespace lumora::MediaScript
