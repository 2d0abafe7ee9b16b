/*
 * Draws a 40-column text bar, only when the stream is a terminal. Show redraws only when the whole
 * percent changes, and Finish ends the line and resets shown_ so a later Show draws afresh.
 */
#include "host/progress_bar.h"

#include <unistd.h>

#include <cmath>

#include "host/stop_request.h"

namespace lumora::host {
namespace {

constexpr int kBarWidth = 40;

}  // namespace

ProgressBar ProgressBar::OnStandardError() {
    return ProgressBar(stderr, ::isatty(STDERR_FILENO) == 1);
}

void ProgressBar::Show(float fraction) {
    if (!terminal_) return;
    if (!(fraction >= 0.0f)) fraction = 0.0f;  // also catches a NaN
    if (fraction > 1.0f) fraction = 1.0f;
    const int percent = static_cast<int>(std::floor(fraction * 100.0f));
    if (percent == shown_) return;
    shown_ = percent;
    // Integer division: 37 percent fills 37 * 40 / 100 = 14 columns.
    const int filled = percent * kBarWidth / 100;
    std::fputs("\r[", out_);
    for (int i = 0; i < kBarWidth; ++i) std::fputc(i < filled ? '#' : ' ', out_);
    std::fprintf(out_, "] %3d%%", percent);
    std::fflush(out_);
}

void ProgressBar::Finish() {
    // shown_ stays -1 when nothing was drawn, so a bar that never drew adds no newline.
    if (shown_ < 0) return;
    std::fputc('\n', out_);
    std::fflush(out_);
    shown_ = -1;
}

char ProgressBar::Callback(float fraction, void* user) {
    if (user != nullptr) static_cast<ProgressBar*>(user)->Show(fraction);
    return StopRequested() ? 1 : 0;
}

}  // namespace lumora::host
