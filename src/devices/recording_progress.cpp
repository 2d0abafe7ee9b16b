#include "devices/recording_progress.h"

namespace lumora {

namespace {
// The value shown beside a status text: no fraction.
constexpr float kTextOnly = -0.02f;
}  // namespace

void RecordingProgress::Update(const std::string& text, int64_t percent) {
    if (progress_ == nullptr) return;
    std::lock_guard lock(mutex_);
    const bool new_text = text != last_text_;
    if (!new_text && percent == last_percent_) return;
    if (new_text) {
        progress_->ReportText(text, kTextOnly);
        last_text_ = text;
    }
    stop_.store(progress_->Report(static_cast<float>(static_cast<int32_t>(percent)) * 0.01f));
    last_percent_ = percent;
}

}  // namespace lumora
