/*
 * Handles the file-system side of script generation. It resolves paths, replaces a file whole
 * through a temporary file beside it, makes the session file of a still picture, and undoes a
 * failed run. MadeFiles snapshots the folder's recursive listing when it is constructed; RemoveNew
 * later deletes whatever a new listing adds, so only files that appeared after construction are
 * removed. Failures that reach the caller are thrown with kScriptWriteError and the path involved.
 */
#include "api/script/script_files.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "api/script/media_script_builder.h"
#include "runtime/errors.h"
#include "sessions/core/session_handle.h"
#include "sessions/core/stream_handle.h"

namespace lumora::MediaScript {

namespace fs = std::filesystem;

namespace {

// The session import type that makes a still stream of an MPEG video file.
constexpr int32_t kImportStill = 9;

[[noreturn]] void WriteFailed(const std::string& path, const std::string& why) {
    ThrowDVDErrMsg(kScriptWriteError, "cannot write " + path + ": " + why);
}

// Loops because write may store fewer bytes than asked. EINTR retries the call, and a zero or
// negative count returns false so a stalled descriptor cannot loop forever; errno is left for the
// caller.
bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// A missing or unreadable folder, or an error during the walk, ends the listing early and returns
// what was gathered so far; a missing folder gives an empty set.
std::set<std::string> ListUnder(const std::string& folder) {
    std::set<std::string> paths;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error))
        paths.insert(it->path().string());
    return paths;
}

}  // namespace

// lexically_normal folds "." and ".." without touching the disk: "/work/./a/../b.vob" becomes
// "/work/b.vob". If the absolute path cannot be formed, the input comes back unchanged.
std::string AbsolutePath(const std::string& path) {
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

void ReplaceFileWhole(const std::string& path, const std::string& bytes) {
    // mkstemp replaces the six X's in place, so the buffer must be writable. The temporary file
    // lands in the same folder as the target, which lets rename swap them.
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) WriteFailed(path, std::generic_category().message(errno));
    const bool written = WriteAll(fd, bytes);
    // Saved because close may overwrite errno after a failed write.
    const int savedErrno = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        ::unlink(temporary.c_str());
        WriteFailed(path, std::generic_category().message(written ? errno : savedErrno));
    }
    // mkstemp makes the file private; the script is an ordinary file of the user.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(temporary.c_str(), 0666 & ~mask);
    // rename replaces an existing target in one step. On failure, its errno is saved before unlink
    // can change it.
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int renameErrno = errno;
        ::unlink(temporary.c_str());
        WriteFailed(path, std::generic_category().message(renameErrno));
    }
}

// Each step runs only while the result is still 0, so the first failing code is the one reported.
// Close runs in every case, and its code counts only when nothing failed earlier. An import that
// yields anything other than one stream fails as kScriptWriteError.
void ImportStill(const std::string& mediaPath, const std::string& sessionPath) {
    DVDSession session;
    std::vector<DVDStream> streams;
    int32_t result = session.Create(sessionPath);
    if (result == 0) result = session.Import(mediaPath, kImportStill, streams);
    if (result == 0 && streams.size() != 1) result = kScriptWriteError;
    // The scan finds the picture's entry point, which the still's program chain starts at.
    if (result == 0) result = streams.front().Reparse(nullptr, nullptr);
    streams.clear();
    if (result == 0) result = session.Save();
    const int32_t closed = session.Close();
    if (result == 0) result = closed;
    if (result != 0)
        ThrowDVDErrMsg(kScriptWriteError, "cannot make the session file " + sessionPath +
                                              " (code " + std::to_string(result) + ")");
}

// Records whether the folder existed, so RemoveNew also removes the folder itself when this run
// created it.
MadeFiles::MadeFiles(std::string folder) : folder_(std::move(folder)) {
    std::error_code error;
    existed_ = fs::exists(folder_, error);
    before_ = ListUnder(folder_);
}

void MadeFiles::RemoveNew() const {
    const std::set<std::string> now = ListUnder(folder_);
    std::vector<std::string> added;
    for (const std::string& path : now)
        if (before_.count(path) == 0) added.push_back(path);
    std::error_code error;
    // Reverse order of the sorted paths puts every file before the folder that holds it.
    for (auto it = added.rbegin(); it != added.rend(); ++it) fs::remove_all(*it, error);
    // The folder itself goes only when it was absent at construction; removal errors are ignored.
    if (!existed_) fs::remove_all(folder_, error);
}

}  // namespace lumora::MediaScript
