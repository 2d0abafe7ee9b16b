// A media file of a project: its path, a read-only stream on it and its cache.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "api/cache_graph.h"

namespace lumora {
class universal_file_rt_stream;
}

namespace lumora::MediaScript {

class VideoStream;
class AudioStream;

/// A media file named by its path, opened read-only (a missing file is never created: the
/// stream is then absent), with the folder and map of its cache.
class MediaFile {
  public:
    /// No path, no stream.
    MediaFile();
    /// Stores the path and opens it for reading.
    explicit MediaFile(const std::string& path);
    MediaFile(const MediaFile&) = delete;
    MediaFile& operator=(const MediaFile&) = delete;
    /// Closes the file and drops the cache graph.
    virtual ~MediaFile();

    /// True for a file that preprocessing has turned into a session file.
    virtual bool IsPreprocessed() const = 0;
    /// Appends the file's video streams in making order; true when it has one.
    virtual bool CollectVideoStreams(std::vector<VideoStream*>& streams) const = 0;
    /// Appends the file's audio streams in making order; true when it has one.
    virtual bool CollectAudioStreams(std::vector<AudioStream*>& streams) const = 0;
    /// The size of the file at the path, summed over its segment files; 0 without a path.
    virtual uint64_t GetSize() const;
    /// Stores the folder under which the file's cache folder is made, without one trailing
    /// separator.
    virtual void SetCacheFolder(const std::string& folder);
    /// Creates the cache folder when missing, then loads the cache map; nothing without a
    /// cache folder.
    virtual void PrepareCache();
    /// A copy of the path.
    virtual std::string GetPath() const;

    /// Drops the stream and the path and clears the cache graph.
    void Close();
    /// Closes, then stores the path and opens it as the constructor does.
    void Open(const std::string& path);
    /// Replaces the path alone.
    void SetName(const std::string& path) { path_ = path; }
    /// The read-only stream on the file; null when none is open.
    universal_file_rt_stream* GetStream() const { return stream_.get(); }

    const std::string& GetCacheFolder() const { return cacheFolder_; }
    /// The file's name, "." and its creation date in decimal; "Menu" without a path.
    std::string GetCacheName() const;
    /// The cache folder joined with the cache name.
    std::string GetCachePath() const;
    /// The cache map: the cache path joined with the file's name and ".cache.map".
    std::string GetCacheMapPath() const;
    /// Loads the cache map for this file (MediaFileCacheGraph::Load); -1 without a cache folder.
    int32_t LoadCacheMap();
    /// Saves the cache map (MediaFileCacheGraph::Save).
    void SaveCacheMap() const { cacheGraph_.Save(); }
    MediaFileCacheGraph& GetCacheGraph() { return cacheGraph_; }

  private:
    std::string path_;
    std::unique_ptr<universal_file_rt_stream> stream_;
    std::string cacheFolder_;
    MediaFileCacheGraph cacheGraph_;
};

}  // namespace lumora::MediaScript
