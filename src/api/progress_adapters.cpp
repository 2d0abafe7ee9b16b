/*
 * Implements the progress adapters. The host's callback gets a fraction with its user word, and a
 * nonzero answer means stop: CStyleProgress and ForwardTranscoderProgress return it, while the
 * ticklers keep it in their cancel flag. MediaScriptTicklerImpl reaches the host only through a
 * Progress object.
 */
#include "api/progress_adapters.h"

namespace lumora {

void CStyleProgress::SetStatus(std::string_view, float) {}

bool CStyleProgress::Report(float fraction) {
    return callback_ != nullptr && callback_(fraction, user_) != 0;
}

void CStyleTicklerImpl::Tickle(double fraction) {
    if (callback_ == nullptr) return;
    // A stop, once asked for, stays asked for.
    if (callback_(static_cast<float>(fraction), user_) != 0) SetCancelled(true);
}

void MediaScriptTicklerImpl::Tickle(double fraction) {
    if (progress_ == nullptr) return;
    if (progress_->Report(static_cast<float>(fraction))) SetCancelled(true);
}

bool ForwardTranscoderProgress(void* context, float fraction) {
    const auto* host = static_cast<const TranscoderContext*>(context);
    if (host == nullptr || host->callback == nullptr) return false;
    return host->callback(fraction, host->user) != 0;
}

}  // namespace lumora
