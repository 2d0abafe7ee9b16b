/*
 * Loads and saves AVTree text files, converting between the CRLF line ends on disk and the LF text
 * that the parser and writer handle. Saving goes through WriteFileReplacing. It opens a uniquely
 * named file in the target's folder, writes and syncs it, closes it, and only then renames it over
 * the target. Each failure is logged to the debug output and turned into the caller's code.
 */
#include "sessions/core/tree_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>

#include "files/paths/file_utilities.h"
#include "runtime/debug_output.h"
#include "runtime/errors.h"
#include "tree/text_parser.h"
#include "tree/text_writer.h"

namespace lumora {
namespace {

// Every temporary name of this process differs, also between threads.
std::atomic<uint32_t> gTempCounter{0};

// Puts a CR before every LF, including an LF that already follows a CR. The reserve allows for
// about one line end per 16 characters, plus two.
std::string ToCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16 + 2);
    for (const char c : text) {
        if (c == '\n') out.push_back('\r');
        out.push_back(c);
    }
    return out;
}

// Compacts the text in place and drops a CR only when an LF follows it. For example, a CR CR LF b
// becomes a CR LF b, and a lone CR is kept.
std::string FromCrLf(std::string text) {
    size_t write = 0;
    for (size_t read = 0; read < text.size(); ++read) {
        if (text[read] == '\r' && read + 1 < text.size() && text[read + 1] == '\n') continue;
        text[write++] = text[read];
    }
    text.resize(write);
    return text;
}

int32_t Fail(int32_t code, std::string_view step, const std::string& path, int error) {
    DebugOutput(std::string("Could not ") + std::string(step) + " " + path + ": " +
                std::strerror(error) + "\n");
    return code;
}

// Loops until all bytes are out, since write may take only part of them. EINTR retries; a write of
// zero bytes sets EIO and fails, so the loop cannot spin.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t done = ::write(fd, bytes.data(), bytes.size());
        if (done < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (done == 0) {
            errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(done));
    }
    return true;
}

// A name in the same folder, so that the rename stays on one file system.
int OpenTemporaryBeside(const std::string& path, std::string& temporary) {
    // For /a/b.txt the name is /a/.b.txt.tmp<pid>_<n>. O_EXCL never opens an existing file. Only
    // EEXIST leads to another try, and after 100 tries the answer is -1.
    const size_t slash = path.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = folder + "." + name + ".tmp" + std::to_string(::getpid()) + "_" +
                    std::to_string(gTempCounter.fetch_add(1));
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

}  // namespace

AVTreeNodeRef ReadTreeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A read error gives an empty handle. The file is read in binary, so its CRs reach FromCrLf.
    if (in.bad()) return {};
    std::istringstream text(FromCrLf(std::move(bytes)));
    return AVTreeNodeRef(ParseAVTree(text));
}

int32_t WriteTreeFile(const std::string& path, const AVTreeNode& node, int32_t failCode) {
    std::string text;
    WriteAVTree(text, node);
    text += '\n';
    return WriteFileReplacing(path, ToCrLf(text), failCode);
}

int32_t WriteFileReplacing(const std::string& path, std::string_view bytes, int32_t failCode) {
    std::string temporary;
    const int fd = OpenTemporaryBeside(path, temporary);
    if (fd < 0) return Fail(failCode, "create a file beside", path, errno);
    struct stat old {};
    // The new file takes the old file's permission bits when the old file exists.
    if (::stat(path.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);
    const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    // errno is saved after each step because close can overwrite it. When both steps fail, the
    // write error is the one reported.
    const int writeError = errno;
    const bool closed = ::close(fd) == 0;
    const int closeError = errno;
    if (!written || !closed) {
        ::unlink(temporary.c_str());
        return Fail(failCode, "write", path, written ? closeError : writeError);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int renameError = errno;
        ::unlink(temporary.c_str());
        return Fail(failCode, "replace", path, renameError);
    }
    return 0;
}

void StampTypeAndCreator(const std::string& path, const char (&type)[5], const char (&creator)[5]) {
    try {
        FileUtilities::SetFileTypeAndCreator(path, FourCharCode(type), FourCharCode(creator));
    } catch (const std::exception& error) {
        DebugOutput("Could not set the type of " + path + ": " + error.what() + "\n");
    }
}

}  // namespace lumora
