// The host's "build" command: an authoring script built into DIR/DVDVolume.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

namespace lumora::host {

/// Calls LM_BuildDVDOnLocalFS on SCRIPT and DIR and answers the exit status; a build stopped by
/// Ctrl-C removes the DVDVolume folder when the build made it.
int RunBuildCommand(const std::vector<std::string>& operands, std::FILE* out, std::FILE* err);

}  // namespace lumora::host
