#pragma once

#include <string>
#include <string_view>

namespace lumora {

/// An absolute path with "." and ".." resolved lexically, single separators and no final "/"
/// (the root stays "/"); a relative path is taken from the working folder first.
std::string AbsoluteHostPath(std::string_view path);

/// The folder and a child name joined with one "/".
std::string JoinHostPath(std::string_view folder, std::string_view name);

/// The folder that holds the path; the root is its own folder.
std::string HostParentPath(std::string_view path);

/// The last component of the path; empty for the root.
std::string_view HostLeafName(std::string_view path);

}  // namespace lumora
