/*
 * Turns the argument list into a CommandLine in one pass, then checks the command and its operand
 * count against the command table.
 */
#include "host/command_line.h"

#include "host/commands.h"

namespace lumora::host {

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    bool optionsEnded = false;
    for (const std::string& argument : arguments) {
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && (argument == "--help" || argument == "-h")) {
            line.help = true;
        } else if (!optionsEnded && argument == "--version") {
            line.version = true;
        } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
            const Command* command = line.command.empty() ? nullptr : FindCommand(line.command);
            if (command == nullptr || !command->takesOptions)
                throw UsageError("unknown option " + argument);
            line.operands.push_back(argument);
        } else if (line.command.empty()) {
            line.command = argument;
        } else {
            line.operands.push_back(argument);
        }
    }
    // Help and version skip every later check, so "--help bogus" still succeeds.
    if (line.help || line.version) return line;
    if (line.command.empty()) throw UsageError("no command given");
    const Command* command = FindCommand(line.command);
    if (command == nullptr) throw UsageError("unknown command " + line.command);
    if (line.operands.size() < command->minOperands ||
        line.operands.size() > command->maxOperands) {
        throw UsageError(line.command + " takes " + std::string(command->operands));
    }
    return line;
}

}  // namespace lumora::host
