/*
 * Default reporting of an image target: each method forwards to the status object when one was
 * given and does nothing when it is null.
 */
#include "imaging/image_target.h"

namespace lumora {

void ImageTarget::ReportProgress(int64_t bytes) {
    if (status_ != nullptr) status_->SetDone(bytes);
}

void ImageTarget::ReportStatus(const CorvoMessage& message) {
    if (status_ != nullptr) status_->SetMessage(message);
}

void ImageTarget::ReportText(const std::string& text) {
    if (status_ != nullptr) status_->SetText(text);
}

void ImageTarget::CheckCancel() {
    if (status_ != nullptr) status_->CheckCancel();
}

}  // namespace lumora
