/*
 * Turns a path taken from a script into one canonical string and logs it. A path that exists but
 * is neither a folder nor a regular file raises an error. A path that does not exist is accepted.
 */
#include "editors/script_paths.h"

#include <filesystem>
#include <system_error>

#include "files/model/mofs_codes.h"
#include "runtime/debug_output.h"
#include "runtime/errors.h"

namespace lumora {

std::string CheckedScriptPath(const std::string& path, std::string_view role) {
    namespace fs = std::filesystem;
    // Every filesystem call below takes this error code, so none of them throws. Each failure
    // falls back on a weaker form instead.
    std::error_code error;
    fs::path canonical = fs::weakly_canonical(fs::path(path), error);
    if (error) canonical = fs::absolute(fs::path(path), error).lexically_normal();
    // For a missing path the status reports not-found, so `exists` is false and no error is
    // raised.
    const fs::file_status status = fs::status(canonical, error);
    const bool exists = fs::exists(status);
    if (exists && !fs::is_directory(status) && !fs::is_regular_file(status)) {
        throw BR_X(kDomainMF, mofs::kNotAFile,
                   std::string(role) + " named by the script is neither a folder nor a file : " +
                       canonical.string());
    }
    // A trailing separator names the folder itself; keep one form for folders.
    std::string result = canonical.string();
    // For example, "/media/clips/" becomes "/media/clips", while the root "/" is left whole
    // because its size is 1.
    if (result.size() > 1 && result.back() == '/') result.pop_back();
    DebugOutput(std::string(role) + " from the script: " + result);
    return result;
}

}  // namespace lumora
