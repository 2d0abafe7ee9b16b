/*
 * Normalises host paths lexically, without asking the file system. A relative path is joined to
 * the process's working folder, then split on '/' and rebuilt. Small helpers join a name to a
 * folder, take the parent and take the last component of such paths.
 */
#include "files/posix/posix_paths.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

namespace lumora {
namespace {

// getcwd fails with ERANGE while the buffer is too small, so the buffer doubles from 4096 until
// the path fits. Any other failure falls back to the root.
std::string workingFolder() {
    std::vector<char> buffer(4096);
    for (;;) {
        if (getcwd(buffer.data(), buffer.size()) != nullptr) return buffer.data();
        if (errno != ERANGE) return "/";
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace

std::string AbsoluteHostPath(std::string_view path) {
    std::string full = path.empty() || path.front() != '/' ? JoinHostPath(workingFolder(), path)
                                                           : std::string(path);
    std::vector<std::string_view> parts;
    std::string_view rest(full);
    while (!rest.empty()) {
        const std::size_t end = rest.find('/');
        const std::string_view part = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        // Empty parts from repeated or trailing slashes vanish, and so does '.'. '..' drops the
        // last part and is ignored at the root. For example, '/a//b/./../c/' becomes '/a/c' and
        // '/..' becomes '/'.
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string result;
    for (std::string_view part : parts) {
        result += '/';
        result += part;
    }
    return result.empty() ? "/" : result;
}

std::string JoinHostPath(std::string_view folder, std::string_view name) {
    std::string joined(folder);
    if (joined.empty() || joined.back() != '/') joined += '/';
    joined += name;
    return joined;
}

std::string HostParentPath(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    // A path without a slash, or with only the leading one, has the root as parent. For example,
    // '/a' gives '/' and '/a/b' gives '/a'.
    if (slash == std::string_view::npos || slash == 0) return "/";
    return std::string(path.substr(0, slash));
}

std::string_view HostLeafName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace lumora
