/*
 * Turns LM_* results into exit statuses and messages on err. CallWithProgress clears any earlier
 * stop request and runs the work with a progress bar as its callback and user word. It finishes
 * the bar and then reports the result through ReportCall.
 */
#include "host/call_report.h"

#include <string>

#include "host/progress_bar.h"
#include "host/stop_request.h"

namespace lumora::host {
namespace {

// The C interface's answer for work the caller stopped.
constexpr int32_t kStopped = -2;

}  // namespace

int ReportCall(std::string_view call, int32_t result, std::FILE* err) {
    if (result == 0) return kExitDone;
    const std::string name(call);
    // Zero is done. -2 is a stop, answered as 130. Any other value is a failure, answered as 1
    // with its code printed.
    if (result == kStopped) {
        std::fprintf(err, "lumora: %s stopped\n", name.c_str());
        return kExitStopped;
    }
    std::fprintf(err, "lumora: %s failed with code %d\n", name.c_str(), static_cast<int>(result));
    return kExitFailed;
}

}  // namespace lumora::host

namespace lumora::host {

int CallWithProgress(std::string_view call,
                     const std::function<int32_t(LM_ProgressProc, void*)>& work, std::FILE* err) {
    ClearStop();
    ProgressBar bar = ProgressBar::OnStandardError();
    const int32_t result = work(ProgressBar::Callback, &bar);
    bar.Finish();
    return ReportCall(call, result, err);
}

}  // namespace lumora::host
