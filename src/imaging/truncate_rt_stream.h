// Streams that stop a transfer at the end of the medium.
#pragma once

#include <cstdint>
#include <memory>

#include "imaging/image_target.h"
#include "streams/block_device.h"
#include "streams/device_rt_stream.h"
#include "streams/filter_rt_stream.h"

namespace lumora {

/// A filter whose writes stop at a limit (0: none): the write that reaches it is cut to the
/// limit, tells the callback and answers -27208 (-19024 without a callback); later writes
/// answer -19024 and write nothing.
class truncate_rt_stream : public filter_rt_stream {
  public:
    /// A filter over lower (may be null: every write answers -19024).
    truncate_rt_stream(rt_stream* lower, endOfTransferCallBack* callback, uint64_t limit);

    int write_to_pos(int64_t position, const void* buffer, int32_t length, int32_t* done) override;
    int Write(const void* buffer, int32_t length, int32_t* done) override;
    int WriteFrom(rt_stream* source, int32_t length, int32_t* moved) override;

    /// The limit in bytes (0: none).
    virtual uint64_t GetLimit() const { return limit_; }
    /// Sets the limit in bytes (0: none).
    virtual void SetLimit(uint64_t bytes) { limit_ = bytes; }
    /// Sets the callback told at the limit (not owned, may be null).
    virtual void SetCallback(endOfTransferCallBack* callback) { callback_ = callback; }
    /// The callback, or null.
    virtual endOfTransferCallBack* GetCallback() const { return callback_; }

  private:
    template <class Forward>
    int Truncated(int64_t position, int32_t length, int32_t* done, Forward forward);

    uint64_t limit_;
    endOfTransferCallBack* callback_;
};

/// The truncating stream in front of a DVD-R: it owns a device stream over the device.
class dvdr_filter_rt_stream : public truncate_rt_stream {
  public:
    /// A filter over a new device stream of device (not owned); no limit, no callback.
    explicit dvdr_filter_rt_stream(block_device::device* device);

  private:
    std::unique_ptr<device_rt_stream> device_stream_;
};

}  // namespace lumora
