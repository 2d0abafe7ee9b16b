#include "encoders/output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "runtime/errors.h"

namespace lumora {
namespace {

[[noreturn]] void Fail(int32_t code, const std::string& what, const std::string& path, int error) {
    ThrowDVDErrMsg(code, what + " \"" + path + "\": " + std::strerror(error));
}

}  // namespace

OutputFile::OutputFile(std::string path, int32_t open_error) : path_(std::move(path)) {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) Fail(open_error, "Cannot create", path_, errno);
}

OutputFile::~OutputFile() {
    if (committed_) return;
    if (fd_ >= 0) ::close(fd_);
    ::unlink(path_.c_str());
}

void OutputFile::Write(const void* bytes, size_t length, int32_t write_error) {
    const auto* p = static_cast<const uint8_t*>(bytes);
    while (length > 0) {
        const ssize_t done = ::write(fd_, p, length);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) Fail(write_error, "Cannot write", path_, done < 0 ? errno : ENOSPC);
        p += done;
        length -= static_cast<size_t>(done);
    }
}

void OutputFile::Commit(int32_t write_error) {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) Fail(write_error, "Cannot close", path_, errno);
    committed_ = true;
}

}  // namespace lumora
