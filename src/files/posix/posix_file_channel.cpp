/*
 * Wraps an open host file descriptor as a file channel that keeps its own position in fPos. Reads
 * and writes go through pread and pwrite at that offset and then advance it, so the descriptor's
 * own offset is neither read nor moved. Size queries and truncation go straight to fstat and
 * ftruncate. Host errors become the model's codes through the errno mapping helpers. close gives
 * up the descriptor and marks the channel closed, and the destructor calls it only while a
 * descriptor is still held.
 */
#include "files/posix/posix_file_channel.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <limits>
#include <ostream>
#include <string>

#include "files/model/errno_mapping.h"
#include "files/model/fs_types.h"
#include "files/model/mofs_codes.h"
#include "files/posix/posix_dir_entry.h"

namespace lumora {

PosixFileChannel::PosixFileChannel(int fd, BASE_VOLUME* volume, uint32_t permissionWord,
                                   PosixDirEntry* entry)
    : BASE_FILE_CHANNEL(volume_type::kNtfs, volume, 0xFFFFFFFFu, permissionWord),
      fd_(fd),
      entry_(entry) {}

PosixFileChannel::~PosixFileChannel() {
    // close sets fd_ to -1, so the destructor closes a descriptor at most once.
    if (fd_ >= 0) close();
}

int32_t PosixFileChannel::getDirEntry(BASE_DIR_ENTRY* entry) {
    if (int32_t code = validate()) return code;
    // Only a local entry can take the path; any other kind answers a parameter error. init is told
    // the file exists, because the channel holds it open.
    auto* local = dynamic_cast<PosixDirEntry*>(entry);
    if (local == nullptr) return setError(mofs::kParameterError);
    return local->init(entry_->fullPath(), getVolumeObject(), true);
}

int32_t PosixFileChannel::getPos(uint64_t& position) {
    position = fPos;
    return 0;
}

// position is relative to an origin: fPos for FromCurrent, the file size for FromEnd, and 0 for
// any other mode. On success it is rewritten to the absolute position. For example, fPos 100,
// FromCurrent and position -30 give 70, while -130 fails.
int32_t PosixFileChannel::setPos(int64_t& position, SeekMode mode) {
    if (int32_t code = validate()) return code;
    int64_t origin = 0;
    if (mode == SeekMode::FromCurrent) {
        origin = static_cast<int64_t>(fPos);
    } else if (mode == SeekMode::FromEnd) {
        struct stat info {};
        if (::fstat(fd_, &info) != 0) return MapErrnoQuietly(*this, errno, IoDirection::Read);
        origin = info.st_size;
    }
    // A sum past the int64 maximum is rejected before adding, and so is any target before the
    // start. A position beyond the end is allowed and only sets where the next read or write
    // lands.
    if ((position > 0 && origin > std::numeric_limits<int64_t>::max() - position) ||
        origin + position < 0) {
        return setError(mofs::kParameterError);
    }
    position += origin;
    fPos = static_cast<uint64_t>(position);
    return 0;
}

int32_t PosixFileChannel::setEof(uint64_t size) {
    if (int32_t code = validate()) return code;
    // off_t is signed and may be narrower than uint64_t, so a size it cannot hold is refused
    // before the cast.
    if (size > static_cast<uint64_t>(std::numeric_limits<off_t>::max()))
        return setError(mofs::kParameterError);
    if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) {
        return Last_to_MOFS_Error(*this, errno, IoDirection::Write, "setEof");
    }
    return 0;
}

int32_t PosixFileChannel::getEof(uint64_t& size) {
    size = 0;
    if (int32_t code = validate()) return code;
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
        return Last_to_MOFS_Error(*this, errno, IoDirection::Read, "getEof");
    }
    size = static_cast<uint64_t>(info.st_size);
    return 0;
}

// Loops because pread may return fewer bytes than asked, and EINTR retries. A zero return is end
// of file and ends with success and done short of count. For example, 10 bytes left and count 100
// give done 10, fPos +10 and answer 0. On an error, the bytes already read still advance fPos and
// stay in done.
int32_t PosixFileChannel::read(void* buffer, uint32_t count, uint32_t& done, int32_t,
                               CompletionRecord*) {
    done = 0;
    if (int32_t code = validate()) return code;
    auto* bytes = static_cast<char*>(buffer);
    while (done < count) {
        const ssize_t got =
            ::pread(fd_, bytes + done, count - done, static_cast<off_t>(fPos + done));
        if (got < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            fPos += done;
            return Last_to_MOFS_Error(*this, error, IoDirection::Read, "read");
        }
        if (got == 0) break;
        done += static_cast<uint32_t>(got);
    }
    fPos += done;
    return 0;
}

// Loops until every byte is written, and EINTR retries. On failure fPos still advances past the
// bytes already written.
int32_t PosixFileChannel::write(const void* buffer, uint32_t count, int32_t, CompletionRecord*) {
    if (int32_t code = validate()) return code;
    const auto* bytes = static_cast<const char*>(buffer);
    uint32_t written = 0;
    while (written < count) {
        const ssize_t put =
            ::pwrite(fd_, bytes + written, count - written, static_cast<off_t>(fPos + written));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            // A write that moves nothing without an error means the medium took no more.
            const int error = put < 0 ? errno : ENOSPC;
            fPos += written;
            return Last_to_MOFS_Error(*this, error, IoDirection::Write, "write");
        }
        written += static_cast<uint32_t>(put);
    }
    fPos += written;
    return 0;
}

int32_t PosixFileChannel::flush() {
    if (int32_t code = validate()) return code;
    if (::fsync(fd_) != 0) return Last_to_MOFS_Error(*this, errno, IoDirection::Write, "flush");
    return 0;
}

int32_t PosixFileChannel::purge() {
    if (int32_t code = validate()) return code;
    // Purging does nothing beyond flushing here.
    return flush();
}

int32_t PosixFileChannel::close() {
    if (int32_t code = validate()) return code;
    // fd_ is cleared and openFlag dropped before ::close. A failed close therefore still leaves
    // the channel closed, and the destructor does not try again.
    const int fd = fd_;
    fd_ = -1;
    openFlag = false;
    if (::close(fd) != 0) return Last_to_MOFS_Error(*this, errno, IoDirection::Write, "close");
    return 0;
}

int32_t PosixFileChannel::dump(std::ostream& out, int32_t indent, bool recursive) {
    if (int32_t code = validate()) return code;
    dumpBase(out, indent, recursive);
    out << DumpIndent(indent) << "PosixFileChannel\n";
    return 0;
}

}  // namespace lumora
