/*
 * POSIX-level file helpers: RawOutputFile owns one write descriptor plus the path it was opened
 * with, so a failed write can be followed by Discard to remove the file; WriteWholeFile runs open,
 * write, close and the error path in that order, and ReadFully is the matching read loop.
 */
#include "mux/raw_output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "runtime/errors.h"

namespace lumora {

RawOutputFile::~RawOutputFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool RawOutputFile::Open(const std::string& path) {
    // Reopening drops any earlier descriptor first, so one object can be reused; the earlier file
    // is left on disk.
    if (fd_ >= 0) ::close(fd_);
    path_ = path;
    do {
        fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    } while (fd_ < 0 && errno == EINTR);
    return fd_ >= 0;
}

bool RawOutputFile::Write(const uint8_t* data, size_t size) {
    if (fd_ < 0) {
        errno = EBADF;
        return false;
    }
    while (size > 0) {
        const ssize_t put = ::write(fd_, data, size);
        if (put < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A write that takes no bytes would loop forever, so it is reported as ENOSPC.
        if (put == 0) {
            errno = ENOSPC;
            return false;
        }
        data += put;
        size -= static_cast<size_t>(put);
    }
    return true;
}

bool RawOutputFile::Close() {
    if (fd_ < 0) return true;
    // The descriptor is gone whatever close answers, so it is never closed twice.
    const int result = ::close(fd_);
    fd_ = -1;
    // An interrupted close counts as success.
    return result == 0 || errno == EINTR;
}

void RawOutputFile::Discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!path_.empty()) ::unlink(path_.c_str());
}

void WriteWholeFile(const std::string& path, const uint8_t* data, size_t size) {
    RawOutputFile file;
    if (!file.Open(path)) {
        ThrowError("Could not open file.  File Name = " + path + " (" + std::strerror(errno) + ")");
    }
    if (!file.Write(data, size) || !file.Close()) {
        // errno is saved before Discard, whose close and unlink may change it.
        const std::string reason = std::strerror(errno);
        file.Discard();
        ThrowError("Failure to write to file. (Could be disk full.)  File Name = " + path + " (" +
                   reason + ")");
    }
}

long ReadFully(int fd, uint8_t* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd, data + done, size - done);
        if (got < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        // A zero read is end of file: the loop stops and the shorter count is returned.
        if (got == 0) break;
        done += static_cast<size_t>(got);
    }
    return static_cast<long>(done);
}

}  // namespace lumora
