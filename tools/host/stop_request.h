// Ctrl-C as a stop request that the progress callback passes to the running work.
#pragma once

namespace lumora::host {

/// Makes SIGINT set the stop request instead of ending the program.
void InstallStopHandler();
/// True once SIGINT arrived (or RequestStop was called) since the last ClearStop.
bool StopRequested();
/// Sets the stop request, as SIGINT does.
void RequestStop();
/// Forgets the stop request.
void ClearStop();

}  // namespace lumora::host
