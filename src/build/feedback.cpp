#include "build/feedback.h"

#include "build/stop_exceptions.h"

namespace lumora {

void DVDVolumeBuilderFeedBack::SetRange(int32_t low, int32_t high) {
    low_ = low;
    high_ = high;
}

void DVDVolumeBuilderFeedBack::SetValue(int32_t value) {
    // An empty range has no fraction to speak of; it reports the start rather than dividing by 0.
    const double span = static_cast<double>(high_) - low_;
    const double fraction = span == 0.0 ? 0.0 : (static_cast<double>(value) - low_) / span;
    ReportOrStop(static_cast<float>(fraction));
}

void DVDVolumeBuilderFeedBack::CheckStop() {
    ReportOrStop(0.0f);
}

void DVDVolumeBuilderFeedBack::SetStatusText(std::string_view text) {
    if (progress_) progress_->SetStatus(text, 0.0f);
}

void DVDVolumeBuilderFeedBack::ReportOrStop(float fraction) {
    if (progress_ && progress_->Report(fraction)) throw CControlException();
}

}  // namespace lumora
