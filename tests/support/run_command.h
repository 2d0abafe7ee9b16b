// Running an outside tool from a test.
#pragma once

#include <string>

namespace lumora::testing {

/// Runs a command line made by the test through the shell; answers its standard output and sets
/// status to its exit code (-1 when it could not run or did not exit).
std::string RunCommand(const std::string& command, int& status);

/// Whether a command line made by the test runs and exits with 0; its output is dropped.
bool CommandSucceeds(const std::string& command);

}  // namespace lumora::testing
