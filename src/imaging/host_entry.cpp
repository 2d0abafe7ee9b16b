/*
 * Classifies a host path with lstat. For a symbolic link it follows the link with stat, so kind
 * stays the link while target_kind, time and size come from the target.
 */
#include "imaging/host_entry.h"

#include <sys/stat.h>

namespace lumora::imaging {
namespace {

HostEntryKind KindOf(mode_t mode) {
    if (S_ISREG(mode)) return HostEntryKind::kFile;
    if (S_ISDIR(mode)) return HostEntryKind::kFolder;
    if (S_ISLNK(mode)) return HostEntryKind::kLink;
    return HostEntryKind::kSpecial;
}

}  // namespace

HostEntry InspectHostEntry(const std::string& path) {
    HostEntry entry;
    struct stat own {};
    // A path that cannot be read returns the default entry.
    if (::lstat(path.c_str(), &own) != 0) return entry;
    entry.kind = KindOf(own.st_mode);
    entry.target_kind = entry.kind;
    entry.modified = own.st_mtim.tv_sec;
    if (entry.kind == HostEntryKind::kLink) {
        struct stat target {};
        if (::stat(path.c_str(), &target) != 0) {
            // A dangling link keeps its own modification time.
            entry.target_kind = HostEntryKind::kMissing;
            return entry;
        }
        own = target;
        entry.target_kind = KindOf(target.st_mode);
        entry.modified = target.st_mtim.tv_sec;
    }
    // Size is filled only when the entry or its target is a regular file.
    if (entry.target_kind == HostEntryKind::kFile) entry.size = static_cast<uint64_t>(own.st_size);
    return entry;
}

}  // namespace lumora::imaging
