/*
 * Turns a path named in a script into a checked file path. A name not starting with '/' is joined
 * to the script's folder, or to '.' when the script path has no slash. Then stat must succeed and
 * report a regular file.
 */
#include "schema/script_files.h"

#include <sys/stat.h>

#include "files/model/mofs_codes.h"
#include "runtime/errors.h"

namespace lumora {

std::string ResolveScriptFile(std::string_view script_path, std::string_view named) {
    std::string path(named);
    if (path.empty() || path.front() != '/') {
        // Example: script "a/b/s.txt" naming "x.wav" gives "a/b/x.wav"; script "s.txt" gives
        // "./x.wav".
        const size_t slash = script_path.rfind('/');
        const std::string folder = slash == std::string_view::npos
                                       ? std::string(".")
                                       : std::string(script_path.substr(0, slash));
        path = folder + "/" + path;
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        throw BR_X(kDomainMF, mofs::kFileNotFound, "File named by the script not found : " + path);
    }
    if (!S_ISREG(info.st_mode)) {
        throw BR_X(kDomainMF, mofs::kNotAFile, "File named by the script is not a file : " + path);
    }
    return path;
}

}  // namespace lumora
