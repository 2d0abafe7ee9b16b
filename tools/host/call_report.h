// How the host tells the person what an LM_* call answered.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string_view>

#include "lumora/lumora.h"

namespace lumora::host {

/// Exit status of a command that ran to its end.
inline constexpr int kExitDone = 0;
/// Exit status of a failed call.
inline constexpr int kExitFailed = 1;
/// Exit status of bad arguments.
inline constexpr int kExitUsage = 2;
/// Exit status of work stopped by Ctrl-C (as a shell reports SIGINT).
inline constexpr int kExitStopped = 130;

/// The exit status of a call's result; a failure or a stop is told on err with the call's name
/// and, for a failure, its code.
int ReportCall(std::string_view call, int32_t result, std::FILE* err);

/// Runs a call that reports progress: the work gets the host's callback and its user word
/// (a progress bar on standard error when that is a terminal; Ctrl-C answers stop), and the
/// result is told as ReportCall tells it.
int CallWithProgress(std::string_view call,
                     const std::function<int32_t(LM_ProgressProc, void*)>& work, std::FILE* err);

}  // namespace lumora::host
