/*
 * Decides containment by making both paths absolute and canonical, then comparing their text: the
 * folder, ending in '/', must be a strict prefix of the target. Any filesystem error answers
 * false.
 */
#include "sessions/core/path_guard.h"

#include <filesystem>

namespace lumora {

bool IsPathInsideFolder(const std::string& path, const std::string& folder) {
    if (folder.empty() || path.empty()) return false;
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path target = fs::weakly_canonical(fs::absolute(path, error), error);
    if (error) return false;
    const fs::path base = fs::weakly_canonical(fs::absolute(folder, error), error);
    if (error) return false;
    std::string prefix = base.lexically_normal().string();
    // The slash stops "/a/bc" counting as inside "/a/b". The size test below means the folder does
    // not count as inside itself.
    if (prefix.empty() || prefix.back() != '/') prefix.push_back('/');
    const std::string inside = target.lexically_normal().string();
    return inside.size() > prefix.size() && inside.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace lumora
