// Where the image builder sends a disc image, and the callback of a transfer that reached the
// end of the medium.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/messages.h"
#include "runtime/status.h"
#include "streams/rt_stream.h"

namespace lumora {

/// A destination of a disc image: validated (Begin), prepared (Start), written through Stream,
/// finished (Finish); progress goes to a status object that may be null.
class ImageTarget {
  public:
    /// A target reporting to status (not owned, may be null).
    explicit ImageTarget(CorvoStatus* status) : status_(status) {}
    virtual ~ImageTarget() = default;
    ImageTarget(const ImageTarget&) = delete;
    ImageTarget& operator=(const ImageTarget&) = delete;

    /// Validates the target for an image of image_bytes in sectors of sector_size bytes.
    virtual void Begin(uint64_t image_bytes, int64_t reserved, int32_t sector_size) = 0;
    /// Prepares to receive the image.
    virtual void Start(bool test_write, int32_t reserved) = 0;
    /// Closes the medium.
    virtual void Close() {}
    /// The stream the image is written into.
    virtual rt_stream* Stream() = 0;
    /// Everything has been written.
    virtual void Finish() = 0;
    /// Drops what has not been transferred.
    virtual void Cancel() {}
    /// Sets the amount done of the status object.
    virtual void ReportProgress(int64_t bytes);
    /// Sets the status object's text from a message.
    virtual void ReportStatus(const CorvoMessage& message);
    /// Sets the status object's text.
    virtual void ReportText(const std::string& text);
    /// The status object's cancellation check.
    virtual void CheckCancel();

  protected:
    /// The status object, or null.
    CorvoStatus* StatusObject() const { return status_; }

  private:
    CorvoStatus* status_;
};

/// Told when a truncating stream has reached its limit.
class endOfTransferCallBack {
  public:
    virtual ~endOfTransferCallBack() = default;
    /// The transfer stopped at the end of the medium.
    virtual void EndOfTransfer() = 0;
};

}  // namespace lumora
