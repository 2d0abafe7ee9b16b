// Where the diagnostic lines of the MPEG video classes go.
#pragma once

#include <functional>
#include <string_view>

namespace lumora {

/// Receives one diagnostic line (ending in a newline).
using VideoDiagnosticSink = std::function<void(std::string_view line)>;

/// Installs a sink for the diagnostic lines of the video parser, scan and streams (an empty sink
/// restores the default, the debug output); answers the previous one. Safe from any thread.
VideoDiagnosticSink SetVideoDiagnosticSink(VideoDiagnosticSink sink);
/// Sends one diagnostic line to the installed sink.
void VideoDiagnostic(std::string_view line);

}  // namespace lumora
