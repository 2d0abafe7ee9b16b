/*
 * Implements the POSIX file channel. Open gets a descriptor, and ReadAt, WriteAt, GetEof and
 * SetEof then work at absolute positions through pread, pwrite, fstat and ftruncate, so no shared
 * file offset is kept between calls. Every failure goes through FileCodeFromErrno, which turns
 * errno into the layer's negative codes and falls back to the read or write error code by
 * direction. Close sets the descriptor back to -1, which is the state QueryState and a repeated
 * Close test for.
 */
#include "streams/posix_stream_channel.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "streams/stream_codes.h"

namespace lumora {

// Several errno values share one code, so callers cannot tell EACCES from EPERM or ENOSPC from
// EDQUOT.
int FileCodeFromErrno(int error, bool reading) {
    switch (error) {
        case ENOENT:
            return stream_code::kFileNotFound;
        case EACCES:
        case EPERM:
            return -16000;  // "Access denied"
        case ENOSPC:
        case EDQUOT:
            return -16037;  // "No room on disk"
        case EROFS:
            return -16043;  // "Not writable"
        case EISDIR:
            return -16062;  // "Not a file"
        case ENOTDIR:
            return -16039;  // "Not a directory"
        case ENAMETOOLONG:
            return -16021;  // "File name to long"
        case ENOMEM:
            return stream_code::kOutOfMemory;
        case EBUSY:
        case ETXTBSY:
            return -16056;  // "File in use"
        case EINVAL:
        case EFBIG:
            return stream_code::kBadParameter;
        default:
            return reading ? stream_code::kReadError : stream_code::kWriteError;
    }
}

posix_stream_channel::~posix_stream_channel() {
    Close();
}

int posix_stream_channel::Open(const std::string& path, Mode mode) {
    // Closing first lets Open be called again on the same channel without keeping the previous
    // descriptor open.
    Close();
    // O_CLOEXEC keeps the descriptor from being inherited by programs started through exec.
    int flags = O_CLOEXEC;
    if (mode == Mode::kRead) flags |= O_RDONLY;
    if (mode == Mode::kReadWrite) flags |= O_RDWR;
    // No O_TRUNC is added, so an existing file keeps its contents in every mode; kRead's O_RDONLY
    // is the zero access mode.
    if (mode == Mode::kCreateReadWrite) flags |= O_RDWR | O_CREAT;
    // The 0666 permissions matter only when O_CREAT creates the file, and the process umask
    // narrows them.
    descriptor_ = ::open(path.c_str(), flags, 0666);
    // Open failures use the read fallback code even in write modes.
    if (descriptor_ < 0) return FileCodeFromErrno(errno, true);
    struct stat info {};
    // Opening a directory read-only can succeed, so fstat rejects it here; if fstat itself fails,
    // the open is kept.
    if (::fstat(descriptor_, &info) == 0 && S_ISDIR(info.st_mode)) {
        Close();
        return -16062;  // "Not a file"
    }
    return stream_code::kOk;
}

int posix_stream_channel::Close() {
    if (descriptor_ < 0) return stream_code::kOk;
    // The descriptor is cleared whatever close answers, so a failure is reported once and later
    // Close calls answer kOk.
    const int result = ::close(descriptor_);
    descriptor_ = -1;
    return result == 0 ? stream_code::kOk : FileCodeFromErrno(errno, false);
}

int posix_stream_channel::ReadAt(int64_t position, void* buffer, int32_t length, int32_t* got) {
    *got = 0;
    if (position < 0 || length < 0) return stream_code::kBadParameter;
    auto* cursor = static_cast<char*>(buffer);
    // pread may return fewer bytes than asked, so the loop resumes at position + *got; e.g. 100
    // bytes at 50 of a 120-byte file gets 70, then pread answers 0 and the call ends with kOk and
    // *got 70.
    while (*got < length) {
        const ssize_t n = ::pread(descriptor_, cursor + *got, length - *got, position + *got);
        if (n < 0) {
            if (errno == EINTR) continue;
            return FileCodeFromErrno(errno, true);
        }
        if (n == 0) break;
        *got += static_cast<int32_t>(n);
    }
    return stream_code::kOk;
}

int posix_stream_channel::WriteAt(int64_t position, const void* buffer, int32_t length) {
    if (position < 0 || length < 0) return stream_code::kBadParameter;
    const auto* cursor = static_cast<const char*>(buffer);
    int32_t put = 0;
    while (put < length) {
        const ssize_t n = ::pwrite(descriptor_, cursor + put, length - put, position + put);
        if (n < 0) {
            if (errno == EINTR) continue;
            return FileCodeFromErrno(errno, false);
        }
        // A zero-byte pwrite would never advance put, so it ends the loop as a write error; bytes
        // already written stay written.
        if (n == 0) return stream_code::kWriteError;
        put += static_cast<int32_t>(n);
    }
    return stream_code::kOk;
}

int posix_stream_channel::GetEof(int64_t* end) {
    struct stat info {};
    if (::fstat(descriptor_, &info) != 0) return FileCodeFromErrno(errno, true);
    *end = info.st_size;
    return stream_code::kOk;
}

int posix_stream_channel::SetEof(int64_t end) {
    if (end < 0) return stream_code::kBadParameter;
    // ftruncate both shortens and extends; extended bytes read as zeros.
    if (::ftruncate(descriptor_, end) != 0) return FileCodeFromErrno(errno, false);
    return stream_code::kOk;
}

}  // namespace lumora
