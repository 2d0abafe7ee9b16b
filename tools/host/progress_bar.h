// The progress bar the host draws for a running LM_* call.
#pragma once

#include <cstdio>

#include "lumora/lumora.h"

namespace lumora::host {

/// A one-line bar on a terminal, redrawn only when the whole percent changes; on anything that
/// is not a terminal it draws nothing, so logs and pipes stay clean.
class ProgressBar {
  public:
    /// A bar on the stream, drawn only when terminal is true.
    ProgressBar(std::FILE* out, bool terminal) : out_(out), terminal_(terminal) {}
    /// A bar on standard error, drawn when standard error is a terminal.
    static ProgressBar OnStandardError();

    /// Shows the fraction (clamped to 0..1) when its whole percent differs from the last shown.
    void Show(float fraction);
    /// Ends the bar's line when one was drawn.
    void Finish();

    /// The LM_ProgressProc of a host call: user is the ProgressBar; answers stop (1) once Ctrl-C
    /// was pressed.
    static char Callback(float fraction, void* user);

  private:
    std::FILE* out_;
    bool terminal_;
    int shown_ = -1;
};

}  // namespace lumora::host
