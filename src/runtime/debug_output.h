#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace lumora {

/// Receives every debug-output line; installed by hosts and tests to capture diagnostics.
using DebugOutputHook = std::function<void(std::string_view line)>;

/// Installs a hook that receives every debug line (an empty hook removes it); returns the old one.
DebugOutputHook SetDebugOutputHook(DebugOutputHook hook);

/// True when debug lines also go to standard error (environment variable LUMORA_DEBUG set, not
/// "0").
bool DebugOutputToStderr();

/// True when a debug line would reach anyone (a hook is installed or standard error is enabled),
/// so that diagnostics costly to gather can be skipped otherwise.
bool DebugOutputWanted();

/// How much diagnostics is wanted: 0 when no debug line would reach anyone, else the number
/// LUMORA_DEBUG holds, at least 1 (a hook alone, or a value that is no number, gives 1).
int DebugOutputLevel();

/// Sends one line of diagnostics to the hook and, when enabled, to standard error.
void DebugOutput(std::string_view text);

/// Formats with printf rules, cut to 511 bytes, and sends the result to DebugOutput.
void DebugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// Collects debug output for as long as it lives, then restores the previous hook.
class DebugOutputCapture {
  public:
    DebugOutputCapture();
    ~DebugOutputCapture();
    DebugOutputCapture(const DebugOutputCapture&) = delete;
    DebugOutputCapture& operator=(const DebugOutputCapture&) = delete;

    /// Everything received so far, concatenated.
    std::string Text() const;

  private:
    struct State;
    std::unique_ptr<State> state_;
    DebugOutputHook previous_;
};

}  // namespace lumora
