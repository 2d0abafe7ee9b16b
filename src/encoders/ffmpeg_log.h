// FFmpeg's own log messages, sent through the library's debug output instead of standard error.
#pragma once

namespace lumora {

/// Installs, once per process, the FFmpeg log callback that passes FFmpeg's messages to
/// DebugOutput: none when debug output is off, warnings and errors at debug level 1, information
/// from level 2, verbose messages from 3 and FFmpeg's debug messages from 4. Safe to call from
/// any thread, any number of times.
void RouteFFmpegLogToDebugOutput();

}  // namespace lumora
