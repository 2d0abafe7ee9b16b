// Adapters from the host's progress callback to the progress interfaces of the library.
#pragma once

#include <string_view>

#include "build/media_script_progress.h"
#include "lumora/lumora.h"
#include "runtime/progress.h"

namespace lumora {

/// MediaScript::Progress over the host's callback and user word; a NULL callback receives no
/// reports and never asks to stop. Status texts never reach the host.
class CStyleProgress : public MediaScript::Progress {
  public:
    CStyleProgress(LM_ProgressProc callback, void* user) : callback_(callback), user_(user) {}

    void SetStatus(std::string_view text, float value) override;
    /// Passes the fraction and the user word to the callback; true when it answered nonzero.
    bool Report(float fraction) override;

  private:
    LM_ProgressProc callback_;
    void* user_;
};

/// A tickler over the host's callback for the movie audio exports: each tickle reaches the
/// callback (NULL: none) and a stop answer sets the tickler's cancel flag for good.
class CStyleTicklerImpl : public TickleImplBase {
  public:
    CStyleTicklerImpl(LM_ProgressProc callback, void* user) : callback_(callback), user_(user) {}

    void Tickle(double fraction) override;
    void Finish() override {}

  private:
    LM_ProgressProc callback_;
    void* user_;
};

/// A tickler over a MediaScript::Progress (none: nothing is reported), for work that reports
/// through a ProgressRange; a stop answer of the progress object sets the cancel flag for good.
class MediaScriptTicklerImpl : public TickleImplBase {
  public:
    explicit MediaScriptTicklerImpl(MediaScript::Progress* progress) : progress_(progress) {}

    void Tickle(double fraction) override;
    void Finish() override {}

  private:
    MediaScript::Progress* progress_;
};

/// The host's callback and user word as the opaque context of an encoder's callback.
struct TranscoderContext {
    LM_ProgressProc callback = nullptr;
    void* user = nullptr;
};

/// The encoder's callback over a TranscoderContext: false without a context or callback, else
/// whether the host's callback asked to stop.
bool ForwardTranscoderProgress(void* context, float fraction);

}  // namespace lumora
