// The commands of the host program and the one entry point that runs them.
#pragma once

#include <cstddef>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lumora::host {

/// One command: its name, its operands as the usage shows them, what it does, how many operands
/// it takes and the function that runs it (answering the exit status).
struct Command {
    std::string_view name;
    std::string_view operands;
    std::string_view summary;
    std::size_t minOperands;
    std::size_t maxOperands;
    int (*run)(const std::vector<std::string>& operands, std::FILE* out, std::FILE* err);
    /// Whether arguments after the command that begin with "-" are its own options (operands).
    bool takesOptions = false;
};

/// Every command, in the order the usage lists them.
std::span<const Command> Commands();
/// The command of the name, or null.
const Command* FindCommand(std::string_view name);
/// Writes the usage text.
void PrintUsage(std::FILE* out);
/// Runs the program on its arguments (without the program name); answers the exit status:
/// 0 done, 1 a call failed, 2 bad arguments, 130 stopped by Ctrl-C.
int RunHost(const std::vector<std::string>& arguments, std::FILE* out, std::FILE* err);

}  // namespace lumora::host
