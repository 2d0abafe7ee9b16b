#include "imaging/host_entry.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace lumora::imaging {
namespace {

HostEntryKind KindOf(uint16_t mode) {
    if (S_ISREG(mode)) return HostEntryKind::kFile;
    if (S_ISDIR(mode)) return HostEntryKind::kFolder;
    if (S_ISLNK(mode)) return HostEntryKind::kLink;
    return HostEntryKind::kSpecial;
}

bool Inspect(const std::string& path, int flags, struct statx& info) {
    return ::statx(AT_FDCWD, path.c_str(), flags, STATX_BASIC_STATS | STATX_BTIME, &info) == 0;
}

}  // namespace

HostEntry InspectHostEntry(const std::string& path) {
    HostEntry entry;
    struct statx info {};
    if (!Inspect(path, AT_SYMLINK_NOFOLLOW, info)) return entry;
    entry.kind = KindOf(info.stx_mode);
    entry.target_kind = entry.kind;
    if (entry.kind == HostEntryKind::kLink) {
        struct statx target {};
        if (Inspect(path, 0, target)) {
            info = target;
            entry.target_kind = KindOf(target.stx_mode);
        } else {
            entry.target_kind = HostEntryKind::kMissing;
        }
    }
    entry.modified = info.stx_mtime.tv_sec;
    entry.created = (info.stx_mask & STATX_BTIME) != 0 ? info.stx_btime.tv_sec : entry.modified;
    if (entry.target_kind == HostEntryKind::kFile) entry.size = info.stx_size;
    return entry;
}

}  // namespace lumora::imaging
