// Checks on the paths an authoring script names: they are made canonical, must name a folder or
// a regular file (never a device or other special file) and are logged.
#pragma once

#include <string>
#include <string_view>

namespace lumora {

/// The canonical form of a path read from a script; 'MFer' -16062 naming the path and its role
/// when it names something other than a folder or a regular file. A path that does not exist
/// is made absolute and lexically normal.
std::string CheckedScriptPath(const std::string& path, std::string_view role);

}  // namespace lumora
