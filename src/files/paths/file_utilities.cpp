#include "files/paths/file_utilities.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

#include "files/model/fs_types.h"
#include "files/model/mofs_codes.h"
#include "files/paths/file_channel.h"
#include "files/paths/file_copy_status.h"
#include "files/paths/file_location.h"
#include "files/paths/path_strings.h"
#include "runtime/debug_output.h"
#include "runtime/errors.h"

namespace lumora {
namespace {

constexpr uint32_t kBufferAlignment = 64;
constexpr uint32_t kSmallBufferSize = 1024;
constexpr int32_t kTreeBatch = 8;
constexpr std::size_t kVersionedNameLimit = 31;
constexpr std::size_t kPartialNameKept = 200;
constexpr int kPartialAttempts = 16;
constexpr uint32_t kReadData = permission::kPlainFile | permission::kRead;
constexpr uint32_t kWriteData = permission::kPlainFile | permission::kWrite;
constexpr uint32_t kReadResource = permission::kResourceFork | permission::kRead;
constexpr uint32_t kWriteResource = permission::kResourceFork | permission::kWrite;

void raise(int32_t code) {
    if (code != 0) ThrowIfMFErrMsg(code, MofsErrorName(code));
}

/// A 64 KB buffer whose start is aligned to 64 bytes.
class AlignedBuffer {
  public:
    AlignedBuffer() : storage_(kCopyBufferSize + kBufferAlignment) {
        const auto address = reinterpret_cast<uintptr_t>(storage_.data());
        const uintptr_t offset = (kBufferAlignment - address % kBufferAlignment) % kBufferAlignment;
        start_ = storage_.data() + offset;
    }
    uint8_t* data() { return start_; }

  private:
    std::vector<uint8_t> storage_;
    uint8_t* start_;
};

FileChannel openChannel(const FileSpec& file, uint32_t permissionWord) {
    FileChannelHandle channel;
    raise(file.EntryHandle().Open(permissionWord, channel));
    return FileChannel(channel);
}

void copyFork(const FileSpec& source, const FileSpec& destination, uint64_t size, uint8_t* buffer,
              uint32_t bufferSize, uint32_t readPermission, uint32_t writePermission,
              FileCopyStatus& status) {
    status.StartFork();
    const FileChannel reader = openChannel(source, readPermission);
    const FileChannel writer = openChannel(destination, writePermission);
    writer.SetEof(static_cast<int64_t>(size));
    uint64_t copied = 0;
    while (copied < size) {
        const auto ask = static_cast<uint32_t>(std::min<uint64_t>(bufferSize, size - copied));
        uint32_t done = 0;
        reader.Read(buffer, ask, done);
        // The source ended before the size it had when the copy began.
        if (done == 0) raise(mofs::kFileTooSmall);
        status.AddChunk(done);
        if (!status.ShouldContinue()) {
            ThrowIfMFErrMsg(kCopyCancelled, "Copy cancelled: " + source.FullPath());
        }
        writer.Write(buffer, done);
        copied += done;
    }
    reader.GetHandle().Close();
    writer.Close();
}

bool bothKeep(const FileSpec& source, const FileSpec& destination, uint32_t feature) {
    return source.VolumeHasAttribute(feature) && destination.VolumeHasAttribute(feature);
}

/// Whether anything is at the entry's path, a link that leads nowhere included.
bool occupied(const FileSpec& entry) {
    return entry.Exists() || entry.IsAlias();
}

/// A fresh, hidden file beside the destination that a copy writes before it takes the
/// destination's name; its name stays within the host's 255 bytes.
FileSpec createPartialCopy(const FileSpec& destination, const char* purpose) {
    static std::atomic<uint32_t> counter{0};
    const FileSpec folder = destination.Parent();
    const std::string name = destination.Name().substr(0, kPartialNameKept);
    for (int attempt = 0;; ++attempt) {
        const std::string unique = std::to_string(::getpid()) + "-" + std::to_string(++counter);
        const FileSpec partial = folder.Child("." + name + purpose + unique);
        if (occupied(partial)) {
            if (attempt < kPartialAttempts) continue;
            raise(mofs::kNameExists);
        }
        return partial;
    }
}

/// Gives the finished copy the destination's name. An earlier file there is first moved aside
/// and only deleted once the copy holds the name, so it survives any failure of the copy.
void takeDestinationName(const FileSpec& partial, const FileSpec& destination) {
    const std::string target = destination.FullPath();
    FileSpec finished(partial.FullPath());
    if (!occupied(destination)) {
        finished.MoveTo(FileSpec(target));
        return;
    }
    const FileSpec aside = createPartialCopy(destination, ".old-");
    const std::string asidePath = aside.FullPath();
    FileSpec(target).MoveTo(aside);
    try {
        finished.MoveTo(FileSpec(target));
    } catch (...) {
        FileSpec(asidePath).MoveTo(FileSpec(target));
        throw;
    }
    // The copy holds the name already; an earlier file that cannot be removed stays beside it
    // under its hidden name, and the debug output says where.
    if (FileSpec(asidePath).EntryHandle().Remove() != 0)
        DebugOutput("Could not remove the replaced file " + asidePath + "\n");
}

/// Copies a link as a link, to the same target: a link that leads nowhere or into a loop is
/// copied like any other, and nothing is followed out of the tree.
void copyAlias(const FileSpec& alias, const FileSpec& target) {
    if (occupied(target)) return;
    FileSpec(alias.AliasPath()).CreateAlias(target);
}

}  // namespace

void FileUtilities::CopyFile(const FileSpec& source, const FileSpec& destination,
                             FileCopyStatus& status) {
    AlignedBuffer buffer;
    CopyFileContents(source, destination, buffer.data(), kCopyBufferSize, true, status);
}

void FileUtilities::CopyTree(const FileSpec& source, const FileSpec& destination,
                             FileCopyStatus& status) {
    AlignedBuffer buffer;
    CopyTree(source, destination, buffer.data(), kCopyBufferSize, true, status);
}

void FileUtilities::CopyTree(const FileSpec& source, const FileSpec& destination, uint8_t* buffer,
                             uint32_t bufferSize, bool checkSpace, FileCopyStatus& status) {
    if (!source.Exists()) raise(mofs::kFileNotFound);
    if (!source.IsDirectory()) {
        CopyFileContents(source, destination, buffer, bufferSize, checkSpace, status);
        return;
    }
    // A destination inside the source would be listed while it grows, and one equal to it
    // would have every file deleted before it is copied.
    const std::string from = EnsureTrailingSeparator(source.FullPath());
    if (EnsureTrailingSeparator(destination.FullPath()).compare(0, from.size(), from) == 0) {
        ThrowIfMFErrMsg(mofs::kParameterError, "Copy into itself: " + source.FullPath());
    }
    // The whole tree must fit before anything is created or replaced.
    if (checkSpace && source.TreeSize(true) > destination.VolumeFreeBytes()) {
        raise(mofs::kNoRoomOnDisk);
    }
    copyFolder(source, destination, buffer, bufferSize, checkSpace, status);
}

void FileUtilities::copyFolder(const FileSpec& source, const FileSpec& destination, uint8_t* buffer,
                               uint32_t bufferSize, bool checkSpace, FileCopyStatus& status) {
    if (!destination.Exists()) destination.CreateFolder();
    int32_t start = 0;
    for (;;) {
        int32_t count = kTreeBatch;
        const std::vector<FileSpec> batch = source.ListEntries(start, count);
        if (batch.empty()) break;
        for (const FileSpec& entry : batch) {
            if (entry.IsSegmentPart()) continue;
            const FileSpec target = destination.Child(entry.Name());
            if (entry.IsAlias()) {
                copyAlias(entry, target);
            } else if (entry.IsDirectory()) {
                copyFolder(entry, target, buffer, bufferSize, checkSpace, status);
            } else {
                CopyFileContents(entry, target, buffer, bufferSize, checkSpace, status);
            }
        }
    }
}

void FileUtilities::CopyFileContents(const FileSpec& source, const FileSpec& destination,
                                     uint8_t* buffer, uint32_t bufferSize, bool checkSpace,
                                     FileCopyStatus& status) {
    // The failure path removes the destination, which here would be the source itself.
    if (destination.IsSame(source)) {
        ThrowIfMFErrMsg(mofs::kParameterError, "Copy onto itself: " + source.FullPath());
    }
    uint8_t small[kSmallBufferSize];
    if (buffer == nullptr || bufferSize == 0) {
        buffer = small;
        bufferSize = kSmallBufferSize;
    }
    const uint64_t dataSize = source.Size();
    const uint64_t resourceSize = bothKeep(source, destination, volume_feature::kResourceForks)
                                      ? source.ResourceForkSize()
                                      : 0;
    status.StartFile(source.FullPath(), dataSize + resourceSize);
    // Nothing at the destination is touched before the copy is complete: a folder (or a link
    // to one) there is refused, and an earlier file is replaced only at the end.
    if (destination.IsDirectory()) {
        ThrowIfMFErrMsg(mofs::kNotAFile, "Copy onto a folder: " + destination.FullPath());
    }
    const FileSpec finalPlace =
        destination.IsAlias() && destination.Exists() ? destination.ResolveAlias() : destination;
    if (checkSpace && dataSize + resourceSize > finalPlace.VolumeFreeBytes()) {
        raise(mofs::kNoRoomOnDisk);
    }
    const FileSpec partial = createPartialCopy(finalPlace, ".part-");
    partial.CreateFile();
    try {
        copyFork(source, partial, dataSize, buffer, bufferSize, kReadData, kWriteData, status);
        if (resourceSize != 0) {
            copyFork(source, partial, resourceSize, buffer, bufferSize, kReadResource,
                     kWriteResource, status);
        }
        if (partial.VolumeHasAttribute(volume_feature::kCopyKeepsInfo)) {
            partial.CopyInfoFrom(source);
        }
        takeDestinationName(partial, finalPlace);
    } catch (...) {
        // Only what this copy made goes: the partial file, never what was there before.
        partial.EntryHandle().Remove();
        throw;
    }
}

std::string FileUtilities::VersionedName(const std::string& path, int16_t version) {
    std::string versioned = path + ".v" + std::to_string(version);
    const std::string name = FileNameOfPath(versioned);
    if (name.size() <= kVersionedNameLimit) return versioned;
    const std::size_t surplus = name.size() - kVersionedNameLimit;
    // The cut comes out of the source name before its extension, never out of the folder.
    const std::string sourceName = FileNameOfPath(path);
    const std::size_t nameStart = path.size() - sourceName.size();
    const std::size_t dot = sourceName.rfind(kExtensionMark);
    const std::size_t stem = dot == std::string::npos || dot == 0 ? sourceName.size() : dot;
    if (surplus > stem) {
        ThrowIfMFErrMsg(mofs::kFileNameTooLong, "File name too long for a versioned copy: " + path);
    }
    versioned.erase(nameStart + stem - surplus, surplus);
    return versioned;
}

std::string FileUtilities::CopyToVersionedName(const std::string& path, int16_t version,
                                               FileCopyStatus& status) {
    const std::string target = VersionedName(path, version);
    // An earlier backup of that version is kept as it is.
    if (occupied(FileSpec(target))) {
        ThrowIfMFErrMsg(mofs::kNameExists, "Versioned copy exists: " + target);
    }
    CopyFile(FileSpec(path), FileSpec(target), status);
    return target;
}

void FileUtilities::CreateFolderTree(const std::string& path) {
    if (path.empty()) return;
    const std::string parent = FolderOfPath(path);
    if (!parent.empty() && parent != path) CreateFolderTree(parent);
    CreateFolderIfMissing(path);
}

void FileUtilities::CreateFolderIfMissing(const std::string& path) {
    const FileSpec folder(path);
    if (!folder.Exists()) folder.CreateFolder();
}

void FileUtilities::DeleteFileAtPath(const std::string& path) {
    FileSpec(path).Delete();
}

void FileUtilities::SetFileTypeAndCreator(const std::string& path, uint32_t type,
                                          uint32_t creator) {
    FileSpec(path).SetTypeAndCreator(type, creator);
}

}  // namespace lumora
