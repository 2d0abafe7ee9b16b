/*
 * Checks the optional third operand, starts the library, and records SCRIPT and FOLDER with a
 * progress bar; a failing LM_Init status ends the command before any recording.
 */
#include "host/record_command.h"

#include "host/call_report.h"
#include "lumora/lumora.h"

namespace lumora::host {

int RunRecordCommand(const std::vector<std::string>& operands, std::FILE*, std::FILE* err) {
    const bool test_write = operands.size() == 3 && operands[2] == "--test-write";
    if (operands.size() == 3 && !test_write) {
        std::fprintf(err, "lumora: record takes --test-write after SCRIPT FOLDER, not %s\n",
                     operands[2].c_str());
        return kExitUsage;
    }
    const int init = ReportCall("LM_Init", LM_Init(), err);
    if (init != kExitDone) return init;
    return CallWithProgress(
        "LM_RecordDVDDisc",
        [&](LM_ProgressProc callback, void* user) {
            // The third argument is 0 for a test write with "--test-write", 1 otherwise.
            return LM_RecordDVDDisc(operands[0].c_str(), operands[1].c_str(), test_write ? 0 : 1,
                                    callback, user);
        },
        err);
}

}  // namespace lumora::host
