/*
 * Presents one path on the POSIX host through the engine's directory-entry interface, so that the
 * engine can read and change files and folders on the local disk. Nearly every method first checks
 * the entry with validate, then makes one host call, and turns a failed call's errno into an
 * engine code with Last_to_MOFS_Error or MapErrnoQuietly. A folder's sorted child list is cached
 * in listing_: getEntries pages through it, and init, remove, createChild and moveEntry drop it.
 * open hands out PosixFileChannel objects over host descriptors. Dates move between engine dates
 * and Unix seconds through MofsDateFromUnixTime and UnixTimeFromMofsDate.
 */
#include "files/posix/posix_dir_entry.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <ostream>

#include "files/model/errno_mapping.h"
#include "files/model/fs_types.h"
#include "files/model/mofs_codes.h"
#include "files/model/mofs_date.h"
#include "files/posix/posix_file_channel.h"
#include "files/posix/posix_paths.h"
#include "runtime/debug_output.h"
#include "runtime/strings.h"

namespace lumora {
namespace {

// Chooses which statx time stamp readDate returns.
enum DateKind { kCreation, kAccess, kModify };

// The attribute bits this host can express. kWriteBits holds the owner, group and other write
// permissions, so a file counts as read-only only when none of the three may write.
constexpr uint16_t kHiddenBit = 0x01;
constexpr uint16_t kSystemBit = 0x04;
constexpr uint16_t kReadOnlyBit = 0x20;
constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

// Hidden depends only on a leading full stop: ".profile" is hidden, "a.txt" is not, and the empty
// name is not.
bool isHiddenName(std::string_view name) {
    return !name.empty() && name.front() == '.';
}

// Gives null for a null entry or one of another kind; callers turn that into kParameterError.
PosixDirEntry* asLocal(BASE_DIR_ENTRY* entry) {
    return dynamic_cast<PosixDirEntry*>(entry);
}

// Whole seconds only: tv_nsec stays zero, so the stored time has no fraction of a second.
timespec toTimespec(int64_t seconds) {
    timespec value{};
    value.tv_sec = static_cast<time_t>(seconds);
    return value;
}

}  // namespace

PosixDirEntry::PosixDirEntry() : BASE_DIR_ENTRY(volume_type::kNtfs) {}

// Drops one trailing separator except on the root: "/data/" becomes "/data" and "/" stays "/". A
// missing path is still kept, with kFileNotFound returned, so that create methods can use the
// entry afterwards. The cached listing belonged to the old path and is cleared.
int32_t PosixDirEntry::init(std::string path, BASE_VOLUME* volume, bool exists) {
    setVolume(volume);
    if (path.size() > 1 && path.back() == '/') path.pop_back();
    existsFlag = exists;
    mFullPath = std::move(path);
    listing_.reset();
    return exists ? 0 : mofs::kFileNotFound;
}

// Only the exact text "/" counts as the root, which init keeps whole.
int32_t PosixDirEntry::isVolumeRoot(bool& root) {
    root = false;
    if (int32_t code = validate()) return code;
    root = mFullPath == "/";
    return 0;
}

int32_t PosixDirEntry::getPathNameLength(int32_t& length) {
    length = 0;
    if (int32_t code = validate()) return code;
    // One more than the text length, for the terminator, which makes this the buffer size
    // getPathName needs.
    length = static_cast<int32_t>(mFullPath.size()) + 1;
    return 0;
}

int32_t PosixDirEntry::getPathName(int32_t size, char* buffer) {
    if (buffer != nullptr && size > 0) buffer[0] = '\0';
    if (int32_t code = validate()) return code;
    if (buffer == nullptr || size < 1) return setError(mofs::kParameterError);
    const auto units = static_cast<std::size_t>(size);
    // Copies at most size-1 bytes and always terminates. For "/a/b", size 4 gives "/a/" and
    // kFileNameTooLong, while size 5 succeeds.
    const std::size_t copied = mFullPath.copy(buffer, units - 1);
    buffer[copied] = '\0';
    // A cut path would name another file: the caller must ask again with a larger buffer.
    return mFullPath.size() < units ? 0 : mofs::kFileNameTooLong;
}

int32_t PosixDirEntry::getName(char* buffer, int32_t size) {
    if (buffer != nullptr && size > 0) buffer[0] = '\0';
    if (int32_t code = validate()) return code;
    // The root has an empty name.
    const std::string_view name = mFullPath == "/" ? std::string_view() : HostLeafName(mFullPath);
    // The buffer must hold the name plus two units. "clip" needs a size of at least 6, and nothing
    // is copied when the buffer is smaller.
    if (buffer == nullptr || size < static_cast<int32_t>(name.size()) + 2)
        return mofs::kFileNameTooLong;
    name.copy(buffer, name.size());
    buffer[name.size()] = '\0';
    return 0;
}

int32_t PosixDirEntry::getNameW(char16_t* buffer, int32_t size) {
    // Volumes without Unicode names use the base class's conversion.
    if (!volumeHasAttribute(volume_feature::kUnicodeNames)) {
        return BASE_DIR_ENTRY::getNameW(buffer, size);
    }
    if (int32_t code = validate()) return code;
    const std::string_view name = mFullPath == "/" ? std::string_view() : HostLeafName(mFullPath);
    std::u16string wide;
    // Falls back to ToWide when the code-page conversion fails.
    if (!StringUtil::CodePageToWide(name, wide)) wide = StringUtil::ToWide(name);
    if (buffer == nullptr || size < static_cast<int32_t>(wide.size()) + 2)
        return mofs::kFileNameTooLong;
    wide.copy(buffer, wide.size());
    buffer[wide.size()] = u'\0';
    return 0;
}

int32_t PosixDirEntry::isDirectory(bool& directory) {
    directory = false;
    if (int32_t code = validate()) return code;
    struct stat info {};
    // stat follows links, so a link to a folder counts as a folder.
    if (::stat(mFullPath.c_str(), &info) == 0) {
        directory = S_ISDIR(info.st_mode);
        return 0;
    }
    // Nothing there (or a link leading nowhere) is no folder; a path the host cannot take is
    // an error, never a "no".
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR || error == ELOOP) return 0;
    return Last_to_MOFS_Error(*this, error, IoDirection::Read, "isDirectory");
}

int32_t PosixDirEntry::getParent(BASE_DIR_ENTRY* parent) {
    if (int32_t code = validate()) return code;
    PosixDirEntry* local = asLocal(parent);
    if (local == nullptr) return setError(mofs::kParameterError);
    // The parent is worked out from the path text, is not checked on disk, and is marked as
    // existing.
    local->init(HostParentPath(mFullPath), getVolumeObject(), true);
    return 0;
}

int32_t PosixDirEntry::readDate(int32_t& date, int which, const char* operation) {
    date = 0;
    if (int32_t code = validate()) return code;
    struct statx info {};
    // Birth time is asked for as well, but not every file system reports it.
    if (::statx(AT_FDCWD, mFullPath.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &info) != 0) {
        return Last_to_MOFS_Error(*this, errno, IoDirection::Read, operation);
    }
    statx_timestamp stamp = info.stx_mtime;
    if (which == kAccess) stamp = info.stx_atime;
    // Without a reported birth time (mask bit clear), the creation date falls back to the
    // modification time.
    if (which == kCreation && (info.stx_mask & STATX_BTIME) != 0) stamp = info.stx_btime;
    date = MofsDateFromUnixTime(stamp.tv_sec);
    return 0;
}

int32_t PosixDirEntry::writeTimes(int64_t accessTime, int64_t modifyTime, const char* operation) {
    timespec times[2] = {toTimespec(accessTime), toTimespec(modifyTime)};
    // Flags 0 follows links, so a link's target gets the times.
    if (::utimensat(AT_FDCWD, mFullPath.c_str(), times, 0) != 0) {
        return Last_to_MOFS_Error(*this, errno, IoDirection::Write, operation);
    }
    return 0;
}

int32_t PosixDirEntry::getCreationDate(int32_t& date) {
    return readDate(date, kCreation, "getCreationDate");
}

int32_t PosixDirEntry::setCreationDate(int32_t) {
    // Validating first lets an invalid entry report its own error instead of "not implemented".
    if (int32_t code = validate()) return code;
    return notImplemented("setCreationDate");
}

int32_t PosixDirEntry::getBackupDate(int32_t& date) {
    // The backup date is kept in the access time.
    return readDate(date, kAccess, "getBackupDate");
}

int32_t PosixDirEntry::setBackupDate(int32_t date) {
    if (int32_t code = validate()) return code;
    timespec times[2] = {toTimespec(UnixTimeFromMofsDate(date)), {}};
    // UTIME_OMIT leaves the modification time as it is, so only the access time changes.
    times[1].tv_nsec = UTIME_OMIT;
    if (::utimensat(AT_FDCWD, mFullPath.c_str(), times, 0) != 0) {
        return Last_to_MOFS_Error(*this, errno, IoDirection::Write, "setBackupDate");
    }
    return 0;
}

int32_t PosixDirEntry::getModifiedDate(int32_t& date) {
    return readDate(date, kModify, "getModifiedDate");
}

int32_t PosixDirEntry::setModifiedDate(int32_t date) {
    if (int32_t code = validate()) return code;
    timespec times[2] = {{}, toTimespec(UnixTimeFromMofsDate(date))};
    // Likewise, the access time is left as it is.
    times[0].tv_nsec = UTIME_OMIT;
    if (::utimensat(AT_FDCWD, mFullPath.c_str(), times, 0) != 0) {
        return Last_to_MOFS_Error(*this, errno, IoDirection::Write, "setModifiedDate");
    }
    return 0;
}

int32_t PosixDirEntry::getAttributes(uint16_t& bits) {
    bits = 0;
    if (int32_t code = validate()) return code;
    struct stat info {};
    if (::stat(mFullPath.c_str(), &info) != 0) {
        return Last_to_MOFS_Error(*this, errno, IoDirection::Read, "getAttributes");
    }
    // Only hidden and read-only are ever reported; the system bit stays clear.
    if (isHiddenName(HostLeafName(mFullPath))) bits |= kHiddenBit;
    if ((info.st_mode & kWriteBits) == 0) bits |= kReadOnlyBit;
    return 0;
}

int32_t PosixDirEntry::setAttributes(uint16_t bits) {
    if (int32_t code = validate()) return code;
    // Hidden is a property of the name here, and there are no system files: only what the host
    // can hold is accepted.
    const bool unsupported = (bits & ~(kHiddenBit | kSystemBit | kReadOnlyBit)) != 0 ||
                             (bits & kSystemBit) != 0 ||
                             ((bits & kHiddenBit) != 0 && !isHiddenName(HostLeafName(mFullPath)));
    if (unsupported) return notImplemented("setAttributes");
    struct stat info {};
    if (::stat(mFullPath.c_str(), &info) != 0) {
        return Last_to_MOFS_Error(*this, errno, IoDirection::Read, "setAttributes");
    }
    // Setting read-only clears every write bit and keeps the permission and special bits: 0644
    // becomes 0444. A clear read-only bit leaves the permissions as they are.
    if ((bits & kReadOnlyBit) != 0 && (info.st_mode & kWriteBits) != 0) {
        if (::chmod(mFullPath.c_str(), info.st_mode & 07777 & ~kWriteBits) != 0) {
            return Last_to_MOFS_Error(*this, errno, IoDirection::Write, "setAttributes");
        }
    }
    return 0;
}

int32_t PosixDirEntry::getFinderInfo(uint8_t* info, uint8_t* extended) {
    // Fixed sizes of 32 and 16 bytes; this host keeps no such information, so both always read as
    // zeros.
    if (info != nullptr) std::fill(info, info + 32, uint8_t{0});
    if (extended != nullptr) std::fill(extended, extended + 16, uint8_t{0});
    return validate();
}

int32_t PosixDirEntry::setFinderInfo(const uint8_t*, const uint8_t*) {
    if (int32_t code = validate()) return code;
    return notImplemented("setFinderInfo");
}

int32_t PosixDirEntry::remove() {
    if (int32_t code = validate()) return code;
    struct stat info {};
    // lstat keeps a link to a folder from being taken as a folder, so the link is unlinked and the
    // folder stays.
    const bool folder = ::lstat(mFullPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    const int result = folder ? ::rmdir(mFullPath.c_str()) : ::unlink(mFullPath.c_str());
    // errno is read at once, before later calls can change it.
    const int error = errno;
    // The entry counts as gone even when the removal failed.
    existsFlag = false;
    listing_.reset();
    if (result != 0) return Last_to_MOFS_Error(*this, error, IoDirection::Write, "remove");
    return 0;
}

int32_t PosixDirEntry::getLogicalSize(uint64_t& size) {
    size = 0;
    if (int32_t code = validate()) return code;
    if (fautoUpdate) refresh();
    struct stat info {};
    if (::stat(mFullPath.c_str(), &info) != 0) {
        return Last_to_MOFS_Error(*this, errno, IoDirection::Read, "getLogicalSize");
    }
    // Folders have no logical size and give kNotAFile.
    if (S_ISDIR(info.st_mode)) return setError(mofs::kNotAFile);
    size = static_cast<uint64_t>(info.st_size);
    return 0;
}

int32_t PosixDirEntry::getRsrcLogicalSize(uint64_t& size) {
    size = 0;
    // The resource fork is always empty here; only the file check matters.
    if (int32_t code = validateFile()) return code;
    return 0;
}

int32_t PosixDirEntry::setLogicalSize(uint64_t size) {
    if (int32_t code = validate()) return code;
    if (fautoUpdate) refresh();
    BASE_FILE_CHANNEL* opened = nullptr;
    const int32_t openCode =
        open(permission::kRead | permission::kWrite | permission::kPlainFile, opened, nullptr);
    if (openCode != 0) return setError(openCode);
    // The counted reference releases the channel when the method returns, after setEof.
    CountedRef<BASE_FILE_CHANNEL> channel(opened);
    return setError(channel->setEof(size));
}

int32_t PosixDirEntry::open(uint32_t permissionWord, BASE_FILE_CHANNEL*& channel,
                            uint32_t* granted) {
    channel = nullptr;
    if (granted != nullptr) *granted = 0;
    if (int32_t code = validate()) return code;
    // An empty request is refused. A request with any bit outside the accepted mask is a parameter
    // error.
    if (permissionWord == 0) return setError(mofs::kAccessDenied);
    if ((permissionWord & ~0x8633u) != 0) return setError(mofs::kParameterError);
    if ((permissionWord & permission::kResourceFork) != 0) return notImplemented("open");

    const bool reading = (permissionWord & (permission::kRead | permission::kReadExclusive)) != 0;
    const bool writing = (permissionWord & (permission::kWrite | permission::kWriteExclusive)) != 0;
    int flags = O_CLOEXEC;
    if (reading && writing) {
        flags |= O_RDWR;
    } else if (writing) {
        flags |= O_WRONLY;
    } else if (reading) {
        flags |= O_RDONLY;
    } else {
        // Neither reading nor writing asked for: O_PATH opens the file only to check what it is.
        flags |= O_PATH;
    }
    // Opened without blocking, so that a FIFO or a device waiting for a peer cannot hold the
    // caller for ever; only a regular file is kept, and it is made blocking again.
    const int fd = ::open(mFullPath.c_str(), flags | O_NONBLOCK);
    if (fd < 0) {
        return Last_to_MOFS_Error(*this, errno, writing ? IoDirection::Write : IoDirection::Read,
                                  "open");
    }
    struct stat info {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    // An O_PATH descriptor is kept as it is; any other has O_NONBLOCK cleared again.
    const bool blocking =
        (flags & O_PATH) != 0 || ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0;
    if (!regular || !blocking) {
        ::close(fd);
        return setError(mofs::kNotAFile);
    }
    // The channel takes over the descriptor and the caller owns the channel; on failure the
    // descriptor is closed here.
    channel = new (std::nothrow) PosixFileChannel(fd, getVolumeObject(), permissionWord, this);
    if (channel == nullptr) {
        ::close(fd);
        return setError(mofs::kOutOfMemory);
    }
    if (granted != nullptr) *granted = permissionWord;
    return 0;
}

int32_t PosixDirEntry::listingFailed(int error) {
    DebugPrintf("Error getting entries : (%d) %s\n", error, std::strerror(error));
    return MapErrnoQuietly(*this, error, IoDirection::Read);
}

int32_t PosixDirEntry::readListing(std::vector<ListedChild>& children) {
    children.clear();
    DIR* folder = ::opendir(mFullPath.c_str());
    if (folder == nullptr) return listingFailed(errno);
    for (;;) {
        // readdir returns null both at the end and on error, so errno, reset before each call, is
        // the only way to tell the two apart.
        errno = 0;
        const dirent* child = ::readdir(folder);
        if (child == nullptr) break;
        const std::string_view name(child->d_name);
        if (name == "." || name == "..") continue;
        bool directory = child->d_type == DT_DIR;
        // When the type is unknown or a link, stat decides. A link to a folder then counts as a
        // folder, and a broken link counts as a file.
        if (child->d_type == DT_UNKNOWN || child->d_type == DT_LNK) {
            struct stat info {};
            directory =
                ::stat(JoinHostPath(mFullPath, name).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
        }
        children.push_back({std::string(name), directory});
    }
    const int error = errno;
    ::closedir(folder);
    if (error != 0) {
        // A partly read listing is discarded rather than returned.
        children.clear();
        return listingFailed(error);
    }
    // The host lists in no particular order; a sorted listing is the same on every run.
    std::sort(children.begin(), children.end(),
              [](const ListedChild& a, const ListedChild& b) { return a.name < b.name; });
    return 0;
}

int32_t PosixDirEntry::countChildren(int32_t& count, bool filesOnly) {
    count = 0;
    if (int32_t code = validateFolder()) return code;
    std::vector<ListedChild> children;
    if (int32_t code = readListing(children)) return code;
    // With filesOnly, every child that is not a folder counts, including links to files and
    // special files.
    count = static_cast<int32_t>(std::count_if(
        children.begin(), children.end(),
        [filesOnly](const ListedChild& child) { return !filesOnly || !child.directory; }));
    return 0;
}

int32_t PosixDirEntry::getNumberOfEntries(int32_t& count) {
    return countChildren(count, false);
}

int32_t PosixDirEntry::getNumberOfFiles(int32_t& count) {
    return countChildren(count, true);
}

int32_t PosixDirEntry::getEntries(int32_t position, int32_t& count,
                                  BASE_DIR_ENTRY* const* entries) {
    const int32_t capacity = count;
    count = 0;
    if (int32_t code = validateFolder()) return code;
    // Position 0 always reads the folder again; later positions reuse the cached listing, so one
    // pass over the pages sees one listing.
    if (position == 0 || !listing_) {
        std::vector<ListedChild> children;
        if (int32_t code = readListing(children)) return code;
        listing_ = std::move(children);
    }
    // A position past the end gives a count of 0 and success, which ends the paging.
    if (position < 0 || static_cast<std::size_t>(position) >= listing_->size()) return 0;
    if (entries == nullptr) return setError(mofs::kParameterError);
    const std::size_t end =
        std::min(listing_->size(), static_cast<std::size_t>(position) +
                                       static_cast<std::size_t>(std::max(capacity, 0)));
    int32_t filled = 0;
    for (std::size_t i = static_cast<std::size_t>(position); i < end; ++i, ++filled) {
        PosixDirEntry* child = asLocal(entries[filled]);
        // Every slot must be a PosixDirEntry. On such a failure the count stays 0, even if earlier
        // slots were already set up.
        if (child == nullptr) return setError(mofs::kParameterError);
        child->init(JoinHostPath(mFullPath, (*listing_)[i].name), getVolumeObject(), true);
    }
    count = filled;
    return 0;
}

int32_t PosixDirEntry::createDirectory(int32_t) {
    // No validate here: the entry usually names a path that does not exist yet. The mode 0777 is
    // further limited by the umask.
    if (::mkdir(mFullPath.c_str(), 0777) != 0) {
        return Last_to_MOFS_Error(*this, errno, IoDirection::Write, "createDirectory");
    }
    existsFlag = true;
    return 0;
}

int32_t PosixDirEntry::createFile(uint32_t) {
    // O_EXCL makes this fail when anything already has the name.
    const int fd = ::open(mFullPath.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) return MapErrnoQuietly(*this, errno, IoDirection::Write);
    ::close(fd);
    existsFlag = true;
    return 0;
}

int32_t PosixDirEntry::createChild(const char* name, BASE_DIR_ENTRY* entry, int32_t flags,
                                   bool folder, uint32_t permissionWord) {
    if (int32_t code = validateFolder()) return code;
    if (name == nullptr || *name == '\0') return setError(mofs::kParameterError);
    CountedRef<PosixDirEntry> probe(new (std::nothrow) PosixDirEntry);
    if (!probe) return setError(mofs::kOutOfMemory);
    // The probe is filled whether or not the name exists. A result of 0 means the name is taken;
    // any code other than not-found is passed back unchanged.
    const int32_t found = lookup(name, probe.get(), flags);
    if (found == 0) return setError(mofs::kNameExists);
    if (found != mofs::kFileNotFound) return found;
    const int32_t created = folder ? probe->createDirectory(0) : probe->createFile(permissionWord);
    // The listing is dropped even when the creation failed.
    listing_.reset();
    if (created != 0) return setError(created);
    // A second lookup sets up the caller's entry on the new child.
    return lookup(name, entry, flags);
}

int32_t PosixDirEntry::createDirectory(const char* name, int32_t, BASE_DIR_ENTRY* entry,
                                       int32_t flags) {
    return createChild(name, entry, flags, true, 0);
}

int32_t PosixDirEntry::createFile(const char* name, uint32_t permissionWord, BASE_DIR_ENTRY* entry,
                                  int32_t flags) {
    return createChild(name, entry, flags, false, permissionWord);
}

int32_t PosixDirEntry::createAliasFile(BASE_DIR_ENTRY* target) {
    if (int32_t code = validate()) return code;
    PosixDirEntry* local = asLocal(target);
    if (local == nullptr) return setError(mofs::kParameterError);
    // The link is made at this entry's path and holds the target's full path.
    if (::symlink(local->fullPath().c_str(), mFullPath.c_str()) != 0) {
        return Last_to_MOFS_Error(*this, errno, IoDirection::Write, "createAliasFile");
    }
    existsFlag = true;
    return 0;
}

int32_t PosixDirEntry::moveEntry(const char* name, BASE_DIR_ENTRY* child, BASE_DIR_ENTRY* newParent,
                                 const char* newName, int32_t) {
    if (int32_t code = validateFolder()) return code;
    if (name == nullptr || *name == '\0') return setError(mofs::kParameterError);
    if (newName != nullptr && *newName == '\0') return setError(mofs::kParameterError);
    // A null new parent means a rename within this folder; a null new name keeps the old name.
    PosixDirEntry* destination = newParent == nullptr ? this : asLocal(newParent);
    if (destination == nullptr) return setError(mofs::kParameterError);
    if (int32_t code = destination->validate()) return setError(code);

    const std::string source = JoinHostPath(mFullPath, name);
    const std::string target =
        JoinHostPath(destination->mFullPath,
                     newName != nullptr ? std::string_view(newName) : HostLeafName(source));
    // RENAME_NOREPLACE makes the move fail when the target name exists, instead of overwriting it.
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
        return Last_to_MOFS_Error(*this, errno, IoDirection::Write, "moveEntry");
    }
    listing_.reset();
    // Both folders' listings are now stale.
    destination->listing_.reset();
    if (PosixDirEntry* moved = asLocal(child)) {
        // The caller's child entry is set up on the new location.
        return moved->init(AbsoluteHostPath(target), getVolumeObject(), true);
    }
    return 0;
}

int32_t PosixDirEntry::lookup(const char* name, BASE_DIR_ENTRY* entry, int32_t) {
    if (int32_t code = validate()) return code;
    if (name == nullptr || *name == '\0') return mofs::kFileNotFound;
    PosixDirEntry* target = asLocal(entry);
    if (target == nullptr) return setError(mofs::kParameterError);
    const std::string path =
        AbsoluteHostPath(name[0] == '/' ? std::string(name) : JoinHostPath(mFullPath, name));
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) return target->init(path, getVolumeObject(), true);
    const int32_t code = Last_to_MOFS_Error(*this, errno, IoDirection::Read, "lookup");
    if (code != mofs::kFileNotFound) return code;
    // A missing path still sets up the target, marked not existing, and returns kFileNotFound.
    // Other errors leave the target untouched.
    return target->init(path, getVolumeObject(), false);
}

int32_t PosixDirEntry::copyInfoFrom(BASE_DIR_ENTRY* source) {
    if (int32_t code = validate()) return code;
    if (source == nullptr) return setError(mofs::kParameterError);
    if (int32_t code = source->checkValid()) return setError(code);

    int32_t modified = 0;
    int32_t accessed = 0;
    // Any failed step stops the copy; steps already done stay done.
    if (int32_t code = source->getModifiedDate(modified)) return setError(code);
    if (int32_t code = source->getBackupDate(accessed)) return setError(code);
    if (int32_t code = writeTimes(UnixTimeFromMofsDate(accessed), UnixTimeFromMofsDate(modified),
                                  "setDates")) {
        return code;
    }

    // Finder information is copied only when both volumes support it.
    if (volumeHasAttribute(volume_feature::kFinderInfo) &&
        source->volumeHasAttribute(volume_feature::kFinderInfo)) {
        uint8_t info[32] = {};
        uint8_t extended[16] = {};
        if (int32_t code = source->getFinderInfo(info, extended)) return setError(code);
        if (int32_t code = setFinderInfo(info, extended)) return setError(code);
    }

    uint16_t bits = 0;
    if (int32_t code = source->getAttributes(bits)) return setError(code);
    // Hidden follows from the name on this host, so it is not carried over as an attribute.
    return setAttributes(static_cast<uint16_t>(bits & ~kHiddenBit));
}

int32_t PosixDirEntry::dump(std::ostream& out, int32_t indent, bool recursive) {
    if (int32_t code = validate()) return code;
    dumpBase(out, indent, recursive);
    const std::string in = DumpIndent(indent);
    out << in << "PosixDirEntry\n" << in << "   mFullPath: " << mFullPath << '\n';
    return 0;
}

// A path that does not exist yet is measured on its nearest existing ancestor: for
// "/media/new/clip.mov" with "new" missing, "/media" is used.
int32_t PosixDirEntry::getFreeBytes(uint64_t& bytes) {
    bytes = 0;
    if (int32_t code = validate()) return code;
    std::string path = mFullPath;
    struct statvfs figures {};
    while (::statvfs(path.c_str(), &figures) != 0) {
        const int error = errno;
        const std::string parent = HostParentPath(path);
        // The loop ends with an error at the root, where the parent equals the path, or on any
        // error other than a missing path.
        if ((error != ENOENT && error != ENOTDIR) || parent == path) {
            return Last_to_MOFS_Error(*this, error, IoDirection::Read, "getFreeBytes");
        }
        path = parent;
    }
    // The fragment size is the unit of the counts; the block size is used when the fragment size
    // is 0.
    const uint64_t unit = figures.f_frsize != 0 ? figures.f_frsize : figures.f_bsize;
    bytes = unit * figures.f_bavail;
    return 0;
}

int32_t PosixDirEntry::getAlias(std::string& alias) {
    alias.clear();
    if (int32_t code = validate()) return code;
    std::vector<char> buffer(4096);
    // readlink does not terminate its output, and a length equal to the buffer size may mean the
    // target was cut.
    const ssize_t length = ::readlink(mFullPath.c_str(), buffer.data(), buffer.size());
    // Not a symbolic link, or one whose target does not fit: no alias text.
    if (length < 0 || static_cast<std::size_t>(length) >= buffer.size()) return 0;
    const std::string target(buffer.data(), static_cast<std::size_t>(length));
    alias = AbsoluteHostPath(
        target.front() == '/' ? target : JoinHostPath(HostParentPath(mFullPath), target));
    return 0;
}

int32_t PosixDirEntry::isAlias(bool& alias) {
    alias = false;
    if (int32_t code = validate()) return code;
    struct stat info {};
    // lstat looks at the link itself, not its target.
    alias = ::lstat(mFullPath.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
    return 0;
}

int32_t PosixDirEntry::resolveAlias(BASE_DIR_ENTRY*& target) {
    target = nullptr;
    if (int32_t code = validate()) return code;
    std::string path;
    // An entry that is not a link leaves the path empty and gives kFileNotFound.
    getAlias(path);
    if (path.empty()) return mofs::kFileNotFound;
    auto* resolved = new (std::nothrow) PosixDirEntry;
    if (resolved == nullptr) return setError(mofs::kOutOfMemory);
    struct stat info {};
    // The exists flag comes from stat, which follows the link, so a broken link gives an entry
    // marked as missing.
    resolved->init(path, getVolumeObject(), ::stat(path.c_str(), &info) == 0);
    // The caller receives a retained entry and must release it.
    resolved->retain();
    target = resolved;
    return 0;
}

}  // namespace lumora
