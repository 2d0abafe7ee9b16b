/*
 * Holds the table of commands and drives a run. RunHost parses the arguments, answers help and
 * version, and hands the operands to the run function of the matching entry. The same table serves
 * the parser's lookups and the usage text, so an entry here makes a command known to both.
 */
#include "host/commands.h"

#include <array>
#include <cstdint>

#include "host/author_arguments.h"
#include "host/author_command.h"
#include "host/bitmap_file.h"
#include "host/build_command.h"
#include "host/call_report.h"
#include "host/command_line.h"
#include "host/preprocess_command.h"
#include "host/record_command.h"
#include "host/script_command.h"
#include "lumora/lumora.h"

namespace lumora::host {
namespace {

constexpr std::string_view kVersion = "0.1";

// Checks that a bitmap file can be a menu's subpicture: the library copies it or refuses it.
int CheckBitmap(const std::vector<std::string>& operands, std::FILE* out, std::FILE* err) {
    // LM_Init runs first, and a failure there is answered before the file is read.
    const int init = ReportCall("LM_Init", LM_Init(), err);
    if (init != kExitDone) return init;
    const std::string& path = operands[0];
    std::string why;
    const std::vector<uint8_t> bitmap = ReadPackedBitmap(path, why);
    if (bitmap.empty()) {
        std::fprintf(err, "lumora: %s %s\n", path.c_str(), why.c_str());
        return kExitFailed;
    }
    // The handle is released at once, since acceptance by LM_NewBitmap is the whole check.
    LM_Bitmap* handle = LM_NewBitmap(bitmap.data());
    if (handle == nullptr) {
        std::fprintf(err, "lumora: LM_NewBitmap refused %s\n", path.c_str());
        return kExitFailed;
    }
    LM_DisposeBitmap(handle);
    std::fprintf(out, "%s: accepted\n", path.c_str());
    return kExitDone;
}

// A maximum of SIZE_MAX leaves author, preprocess and script with no upper operand count. Author,
// record and script set takesOptions, so their dash arguments reach them as operands.
constexpr std::array kCommands = {
    Command{"author", kAuthorOperands,
            "make a DVD-Video in DIR/DVDVolume from media files: a menu whose row of buttons\n"
            "      plays the titles, each title returning to the menu at its end",
            1, SIZE_MAX, RunAuthorCommand, true},
    Command{"build", "SCRIPT DIR", "build the script's DVD volume into DIR/DVDVolume", 2, 2,
            RunBuildCommand},
    Command{"check-bitmap", "FILE.bmp", "check that a bitmap can be a menu's subpicture", 1, 1,
            CheckBitmap},
    Command{"preprocess", "FILE...",
            "make the session file of each media file (.m2v video or still, .wav, .mov sound,\n"
            "      .avi video through MPEG-2, .bmp menu still)",
            1, SIZE_MAX, Preprocess},
    Command{"record", "SCRIPT FOLDER [--test-write]",
            "record the built volume in FOLDER onto a blank DVD-R (--test-write: simulate)", 2, 3,
            RunRecordCommand, true},
    Command{"script", kScriptOperands, "write the authoring script of menus, buttons and timelines",
            1, SIZE_MAX, RunScriptCommand, true},
};

}  // namespace

std::span<const Command> Commands() {
    return kCommands;
}

// A linear search by exact name over the small fixed table.
const Command* FindCommand(std::string_view name) {
    for (const Command& command : kCommands) {
        if (command.name == name) return &command;
    }
    return nullptr;
}

void PrintUsage(std::FILE* out) {
    std::fputs(
        "Usage: lumora [--help] [--version] COMMAND [OPERAND...]\n"
        "\n"
        "Commands:\n",
        out);
    for (const Command& command : kCommands) {
        // The "%.*s" precision prints each string_view by its size, since a view need not end in a
        // null byte.
        std::fprintf(out, "  %.*s %.*s\n      %.*s\n", static_cast<int>(command.name.size()),
                     command.name.data(), static_cast<int>(command.operands.size()),
                     command.operands.data(), static_cast<int>(command.summary.size()),
                     command.summary.data());
    }
    std::fputs(
        "\n"
        "Exit status: 0 done, 1 a call failed (its code is printed), 2 bad arguments,\n"
        "130 stopped by Ctrl-C. Progress shows on standard error when it is a terminal.\n",
        out);
}

// A UsageError prints its message and then the usage on err, and answers 2. Help is checked before
// version, so giving both prints only the usage.
int RunHost(const std::vector<std::string>& arguments, std::FILE* out, std::FILE* err) {
    CommandLine line;
    try {
        line = ParseCommandLine(arguments);
    } catch (const UsageError& error) {
        std::fprintf(err, "lumora: %s\n", error.what());
        PrintUsage(err);
        return kExitUsage;
    }
    if (line.help) {
        PrintUsage(out);
        return kExitDone;
    }
    if (line.version) {
        std::fprintf(out, "lumora %.*s\n", static_cast<int>(kVersion.size()), kVersion.data());
        return kExitDone;
    }
    // FindCommand cannot answer null here, because the parser has already refused an unknown
    // command whenever help and version were both unset.
    return FindCommand(line.command)->run(line.operands, out, err);
}

}  // namespace lumora::host
