#include "host/build_command.h"

#include <filesystem>
#include <system_error>

#include "host/call_report.h"
#include "host/stop_request.h"
#include "lumora/lumora.h"

namespace lumora::host {
namespace {

// The C interface's answer for work the caller stopped.
constexpr int32_t kStopped = -2;

}  // namespace

int RunBuildCommand(const std::vector<std::string>& operands, std::FILE*, std::FILE* err) {
    const int init = ReportCall("LM_Init", LM_Init(), err);
    if (init != kExitDone) return init;
    // A Ctrl-C pressed before the build began stops it before anything is made.
    if (StopRequested()) return ReportCall("LM_BuildDVDOnLocalFS", kStopped, err);
    const std::string& script = operands[0];
    const std::string& folder = operands[1];
    const std::filesystem::path volume = std::filesystem::path(folder) / "DVDVolume";
    std::error_code ignored;
    const bool volumeExisted = std::filesystem::exists(volume, ignored);
    const int status = CallWithProgress(
        "LM_BuildDVDOnLocalFS",
        [&](LM_ProgressProc callback, void* user) {
            return LM_BuildDVDOnLocalFS(script.c_str(), folder.c_str(), callback, user);
        },
        err);
    // A stopped build leaves no half volume behind that could pass for a finished one.
    if (status == kExitStopped && !volumeExisted) std::filesystem::remove_all(volume, ignored);
    return status;
}

}  // namespace lumora::host
