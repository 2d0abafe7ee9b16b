/*
 * Prefixes every 2048-byte sector of a file with the same sector header by copying it into
 * path.tmp1 and renaming that over the original. The size is checked before the copy and the
 * counts again after it, so a file that is not whole sectors or that changes during the copy is
 * never replaced. Each failure goes through Fail, which removes the temporary file before
 * throwing, while InputDescriptor closes the source on every exit, thrown ones included.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "mux/raw_output_file.h"
#include "mux/sector_headers.h"
#include "runtime/errors.h"

namespace lumora {
namespace {

constexpr uint32_t kSectorsPerRead = 16;

// Closes the source descriptor on every path out of the rewrite.
class InputDescriptor {
  public:
    explicit InputDescriptor(const std::string& path) {
        do {
            fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        } while (fd_ < 0 && errno == EINTR);
    }
    ~InputDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    InputDescriptor(const InputDescriptor&) = delete;
    InputDescriptor& operator=(const InputDescriptor&) = delete;
    int Get() const { return fd_; }

  private:
    int fd_ = -1;
};

// errno is captured before Discard can change it; when the temporary was never opened its path is
// empty and Discard deletes nothing.
[[noreturn]] void Fail(RawOutputFile& temporary, const char* what, const std::string& path) {
    const std::string reason = std::strerror(errno);
    temporary.Discard();
    ThrowError(std::string(what) + "  File Name = " + path + " (" + reason + ")");
}

}  // namespace

void RewriteWithSectorHeaders(const std::string& path, const SectorHeader& header) {
    RawOutputFile temporary;
    InputDescriptor input(path);
    struct stat status {};
    if (input.Get() < 0 || ::fstat(input.Get(), &status) != 0) {
        Fail(temporary, "Could not open file.", path);
    }
    const auto size = static_cast<uint64_t>(status.st_size);
    if (size % kSectorSize != 0) {
        // A partial last sector would be dropped by the rewrite.
        errno = EINVAL;
        Fail(temporary, "The information file is not whole 2048-byte sectors.", path);
    }
    const std::string temporaryPath = path + ".tmp1";
    if (!temporary.Open(temporaryPath)) Fail(temporary, "Could not open file.", temporaryPath);

    std::vector<uint8_t> in(kSectorsPerRead * kSectorSize);
    std::vector<uint8_t> out(kSectorsPerRead * kHeaderedSectorSize);
    uint64_t sectors = 0;
    for (;;) {
        // ReadFully returns a short count only at end of file, so a full buffer means more may
        // follow; a file of exactly 16 sectors takes a second read of 0 bytes that writes nothing.
        const long got = ReadFully(input.Get(), in.data(), in.size());
        if (got < 0) Fail(temporary, "Could not read file.", path);
        const auto count = static_cast<uint32_t>(got) / kSectorSize;
        for (uint32_t i = 0; i < count; ++i) {
            uint8_t* sector = out.data() + size_t{i} * kHeaderedSectorSize;
            std::memcpy(sector, header.data(), kSectorHeaderSize);
            std::memcpy(sector + kSectorHeaderSize, in.data() + size_t{i} * kSectorSize,
                        kSectorSize);
        }
        if (!temporary.Write(out.data(), size_t{count} * kHeaderedSectorSize)) {
            Fail(temporary, "Failure to write to file. (Could be disk full.)", temporaryPath);
        }
        sectors += count;
        if (static_cast<size_t>(got) < in.size()) break;
    }
    if (!temporary.Close()) {
        Fail(temporary, "Failure to write to file. (Could be disk full.)", temporaryPath);
    }
    struct stat written {};
    if (::stat(temporaryPath.c_str(), &written) != 0) {
        Fail(temporary, "Could not open file.", temporaryPath);
    }
    // E.g. a 5-sector file is read once as 10240 bytes, giving sectors 5 and a temporary of 5
    // headered sectors; a file grown or shrunk since fstat breaks one of the two equalities.
    if (sectors != size / kSectorSize ||
        static_cast<uint64_t>(written.st_size) != sectors * kHeaderedSectorSize) {
        // The file changed under the rewrite, or the copy lost bytes.
        errno = EIO;
        Fail(temporary, "The information file changed while sector headers were added.", path);
    }
    // The original is replaced only after the whole copy is closed and checked, so any earlier
    // failure leaves it untouched.
    if (::rename(temporaryPath.c_str(), path.c_str()) != 0) {
        Fail(temporary, "Could not replace file.", path);
    }
}

}  // namespace lumora
