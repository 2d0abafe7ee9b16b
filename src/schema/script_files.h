// Files an authoring script names by path for the planner to read (the audio zone's separate
// tree, "audioLumoraSpec" with its "MacPath").
#pragma once

#include <string>
#include <string_view>

namespace lumora {

/// The path of the file a script names: a relative path is taken from the folder of the script
/// itself, never from the process's working folder. The file must exist and be a regular file;
/// otherwise BR_X in the file layer's domain, -16019 (not found) or -16062 (not a file), whose
/// message names the path.
std::string ResolveScriptFile(std::string_view script_path, std::string_view named);

}  // namespace lumora
