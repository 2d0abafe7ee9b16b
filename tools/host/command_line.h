// The host's command line: global options, a command and its operands.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace lumora::host {

/// Bad arguments; the message says what is wrong, and the usage follows it.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// What the arguments ask for.
struct CommandLine {
    bool help = false;
    bool version = false;
    std::string command;
    std::vector<std::string> operands;
};

/// Reads the arguments after the program name: "--help"/"-h" and "--version" anywhere, "--"
/// ends the options, then the command and its operands. Raises UsageError for an unknown option,
/// a missing command, or an operand count the command does not take.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

}  // namespace lumora::host
