// Where paths taken from stored file references may be written.
#pragma once

#include <string>

namespace lumora {

/// Whether the path lies inside the folder, after "." and ".." steps and symbolic links of the
/// existing part of both are resolved; an empty folder contains nothing.
bool IsPathInsideFolder(const std::string& path, const std::string& folder);

}  // namespace lumora
