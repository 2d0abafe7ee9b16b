/*
 * Ties a media file's path to a read-only stream and to a per-file cache under a folder the host
 * sets. Open always closes first, so the stream, path and cache graph change together. The cache
 * path is the folder plus the file's name and creation date, and the map sits inside that folder.
 * PrepareCache creates the folder and loads the map, so SetCacheFolder must be called first.
 */
#include "api/media_file.h"

#include "files/paths/file_location.h"
#include "files/paths/file_utilities.h"
#include "files/paths/path_strings.h"
#include "streams/universal_file_rt_stream.h"

namespace lumora::MediaScript {
namespace {

constexpr const char* kMenuCacheName = "Menu";
constexpr const char* kCacheMapSuffix = ".cache.map";

}  // namespace

MediaFile::MediaFile() = default;

MediaFile::MediaFile(const std::string& path) {
    Open(path);
}

MediaFile::~MediaFile() {
    Close();
}

void MediaFile::Close() {
    stream_.reset();
    path_.clear();
    cacheGraph_.Clear();
}

void MediaFile::Open(const std::string& path) {
    Close();
    path_ = path;
    if (path_.empty()) return;
    // Read access only: a media file that is not there stays absent instead of being created
    // empty under the host's path.
    auto stream = std::make_unique<universal_file_rt_stream>(path_, file_open::kRead);
    // A stream with a nonzero status is dropped, which leaves GetStream null.
    if (stream->GetStatus() == 0) stream_ = std::move(stream);
}

std::string MediaFile::GetPath() const {
    return path_;
}

uint64_t MediaFile::GetSize() const {
    if (path_.empty()) return 0;
    return FileSpec(path_).Size();
}

void MediaFile::SetCacheFolder(const std::string& folder) {
    // Trims only one trailing separator, so "cache/" becomes "cache" before later joins.
    cacheFolder_ = EndsWithSeparator(folder) ? folder.substr(0, folder.size() - 1) : folder;
}

std::string MediaFile::GetCacheName() const {
    if (path_.empty()) return kMenuCacheName;
    const FileSpec file(path_);
    // Because the creation date is part of the name, a file recreated under the same name gets a
    // new cache folder whenever its creation date differs.
    return file.Name() + "." + std::to_string(file.CreationDate());
}

std::string MediaFile::GetCachePath() const {
    return AppendPathComponent(cacheFolder_, GetCacheName());
}

std::string MediaFile::GetCacheMapPath() const {
    return AppendPathComponent(GetCachePath(), FileNameOfPath(path_) + kCacheMapSuffix);
}

void MediaFile::PrepareCache() {
    // Without a cache folder the cache would land in whatever the current folder is.
    if (cacheFolder_.empty()) return;
    FileUtilities::CreateFolderIfMissing(GetCachePath());
    LoadCacheMap();
}

int32_t MediaFile::LoadCacheMap() {
    if (cacheFolder_.empty()) return -1;
    return cacheGraph_.Load(GetCacheMapPath(), path_);
}

}  // namespace lumora::MediaScript
