// dvdunauthor's reading of the pre-commands of a first-play volume, and the check that it says,
// in order, what each command was made to be.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace lumora::testing {

/// dvdunauthor's reading of the volume's first-play pre-commands, normalised
/// (NormalisedCommands). It runs in a fresh folder "<volume>_out" beside the volume, removed
/// afterwards. A warning (bits it could not place in any command) is a test failure; when it
/// fails or writes no first-play chain, the failure is added and nothing is returned.
std::optional<std::string> FirstPlayCommandsReadByDvdunauthor(const std::filesystem::path& volume);

/// One command's expected reading and what names the command in a failure.
struct ExpectedReading {
    std::string what;
    std::string decoded;
};

/// Expects the reading to be the expected readings one after another and nothing more; stops
/// at the first that differs.
void ExpectReadingsInOrder(const std::string& reading,
                           const std::vector<ExpectedReading>& expected);

}  // namespace lumora::testing
