// The saved processing state of one media file: its ".cache.map" document.
#pragma once

#include <cstdint>
#include <string>

#include "tree/multi_node.h"
#include "tree/node_ref.h"

namespace lumora::MediaScript {

/// The tree of a media file's cache map, the path it was last loaded for and whether it is
/// loaded. A stale map (another version, or older than its media file) is thrown away.
class MediaFileCacheGraph {
  public:
    /// The version of the state this library keeps; any other version is stale.
    static constexpr int32_t kVersion = 0;

    MediaFileCacheGraph();
    virtual ~MediaFileCacheGraph();

    /// Loads the map at mapPath for the media file at mediaPath: 0, or -1 when the media file
    /// is missing or the map cannot be read (never raises). A missing or stale map gives a tree
    /// holding only "Version" 0; the same path loaded again is not read again.
    int32_t Load(const std::string& mapPath, const std::string& mediaPath);
    /// Writes the loaded tree to the map's path as AVTree text; nothing when not loaded. Raises
    /// 'DVer' -19013 when the file cannot be written.
    void Save() const;
    /// An empty tree, not loaded.
    void Clear();
    /// True when the map exists and was made before the media file last changed, or does not
    /// parse, or holds a "Version" other than 0.
    bool IsStale(const std::string& mediaPath) const;

    bool IsLoaded() const { return loaded_; }
    /// The tree in which the filters keep their state.
    AVTree& GetTree() const { return *tree_.AsTree(); }
    /// The path the graph was last loaded for.
    const std::string& GetMapPath() const { return mapPath_; }

  private:
    AVTreeNodeRef tree_;
    std::string mapPath_;
    bool loaded_ = false;
};

}  // namespace lumora::MediaScript
