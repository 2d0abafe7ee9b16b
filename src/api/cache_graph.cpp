/*
 * Keeps a media file's cache map as an AVTree. Load drops the tree when the map path changes and
 * returns early when already loaded. It then deletes a stale map and either starts a fresh tree
 * stamped with the version or adopts the map read from disk. Any exception clears the graph and
 * gives -1. Save writes only after a successful Load.
 */
#include "api/cache_graph.h"

#include <filesystem>

#include "files/paths/file_location.h"
#include "runtime/errors.h"
#include "sessions/core/session_codes.h"
#include "sessions/core/tree_file.h"

namespace lumora::MediaScript {
namespace {

constexpr const char* kVersionKey = "Version";
constexpr const char* kRootName = "cacheMap";

bool FileExists(const std::string& path) {
    std::error_code ignored;
    return !path.empty() && std::filesystem::is_regular_file(path, ignored);
}

// The map as a tree, or an empty handle when it cannot be read or is not a tree.
AVTreeNodeRef ReadMap(const std::string& path) {
    try {
        AVTreeNodeRef root = ReadTreeFile(path);
        // Only a tree root counts; a file that parses to another node type is handled like a
        // damaged map.
        if (root && root->NodeType() == tTree) return root;
    } catch (...) {
        // A damaged map is only thrown away: the state it held is made again.
    }
    return {};
}

int32_t VersionOf(const AVTree& tree) {
    const AVTreeNode* version = tree.FindPath(kVersionKey);
    return version == nullptr ? 0 : version->GetInt();
}

}  // namespace

MediaFileCacheGraph::MediaFileCacheGraph() {
    Clear();
}

MediaFileCacheGraph::~MediaFileCacheGraph() = default;

void MediaFileCacheGraph::Clear() {
    tree_ = new AVTree(kRootName);
    loaded_ = false;
}

bool MediaFileCacheGraph::IsStale(const std::string& mediaPath) const {
    if (!FileExists(mapPath_)) return false;
    try {
        if (FileSpec(mapPath_).CreationDate() < FileSpec(mediaPath).ModifiedDate()) return true;
    } catch (const BR_X&) {
        // Dates that cannot be read make the map stale, so Load removes it and starts again.
        return true;
    }
    const AVTreeNodeRef map = ReadMap(mapPath_);
    return !map || VersionOf(*map.AsTree()) != kVersion;
}

int32_t MediaFileCacheGraph::Load(const std::string& mapPath, const std::string& mediaPath) {
    try {
        if (!FileExists(mediaPath)) return -1;
        // A different map path drops the old tree and resets loaded_, so the following check reads
        // the new map.
        if (mapPath != mapPath_) Clear();
        if (loaded_) return 0;
        mapPath_ = mapPath;
        if (IsStale(mediaPath)) {
            std::error_code ignored;
            std::filesystem::remove(mapPath_, ignored);
        }
        if (!FileExists(mapPath_)) {
            // A fresh tree gets the current version, so IsStale accepts the map once it is saved.
            tree_.AsTree()->SetInt(kVersionKey, kVersion);
            loaded_ = true;
            return 0;
        }
        AVTreeNodeRef map = ReadMap(mapPath_);
        if (!map) return -1;
        tree_ = std::move(map);
        loaded_ = true;
        return 0;
    } catch (...) {
        Clear();
        return -1;
    }
}

void MediaFileCacheGraph::Save() const {
    if (!loaded_) return;
    if (WriteTreeFile(mapPath_, *tree_, session_code::kCannotOpen) != 0) {
        ThrowDVDErrMsg(session_code::kCannotOpen, "Cannot write the cache map " + mapPath_);
    }
}

}  // namespace lumora::MediaScript
