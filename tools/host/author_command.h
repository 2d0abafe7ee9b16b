// The host's "author" command: media files to a DVD-Video volume with a menu of one button per
// title, in one go.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace lumora::host {

/// Preprocesses the menu picture and every title's video and sound inside DIR, writes the
/// authoring script of a menu whose row of buttons plays the titles (each title's end returns to
/// the menu) and builds it into DIR/DVDVolume; answers the exit status. Inputs are checked first,
/// each problem told in one line with its fix; a failure or Ctrl-C leaves nothing this run made
/// but, after a failed build, its "build.log".
int RunAuthorCommand(const std::vector<std::string>& operands, std::FILE* out, std::FILE* err);

}  // namespace lumora::host
