// A video manager whose first-play program chain holds given pre-commands, written as a volume
// folder for the independent readers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace lumora::testing {

/// Writes "VIDEO_TS.IFO" (and its backup) into a fresh volume folder named name: one title, the
/// given count of title sets (0 or 1; no title set file is written) and a first-play program
/// chain whose pre-commands are the words, in order.
std::filesystem::path WriteFirstPlayVolume(const char* name,
                                           const std::vector<std::uint64_t>& words,
                                           std::uint32_t title_sets);

}  // namespace lumora::testing
