// Where diagnostic texts go: the subpicture codec's assembler and compile errors, and during a
// build the build log.
#pragma once

#include <functional>
#include <string_view>

namespace lumora {

/// Receives each diagnostic text exactly as the codec words it (line ends included).
using DiagnosticsSink = std::function<void(std::string_view text)>;

/// Installs a sink (an empty one restores the default, the debug output); returns the old one.
DiagnosticsSink SetDiagnosticsSink(DiagnosticsSink sink);

/// Passes one text to the installed sink.
void WriteDiagnostics(std::string_view text);

}  // namespace lumora
