/*
 * Wraps a lower stream so that writes stop at a byte limit. Each of the three write calls finds
 * the position where its write starts. It then hands Truncated a lambda that forwards a byte count
 * to the same call on the lower stream. Truncated chooses to forward the full length, a shortened
 * count or nothing. dvdr_filter_rt_stream starts with no limit and points lower_ at a device
 * stream that it owns.
 */
#include "imaging/truncate_rt_stream.h"

#include "imaging/imaging_messages.h"

namespace lumora {

truncate_rt_stream::truncate_rt_stream(rt_stream* lower, endOfTransferCallBack* callback,
                                       uint64_t limit)
    : filter_rt_stream(lower), limit_(limit), callback_(callback) {}

template <class Forward>
int truncate_rt_stream::Truncated(int64_t position, int32_t length, int32_t* done,
                                  Forward forward) {
    *done = 0;
    // Checked before the limit, so a missing lower stream fails even when no limit is set; done
    // stays 0.
    if (lower_ == nullptr) return imaging::kInternalSoftwareError.GetCode();
    if (limit_ == 0) return forward(length);
    // Negative positions count as 0.
    const uint64_t at = position < 0 ? 0 : static_cast<uint64_t>(position);
    if (at >= limit_) return imaging::kInternalSoftwareError.GetCode();
    // Negative lengths and writes that end before the limit pass through unchanged: with limit
    // 1000, position 900 and length 99, all 99 bytes are forwarded.
    if (length < 0 || at + static_cast<uint64_t>(length) < limit_) return forward(length);
    // The write reaches or crosses the limit here: with limit 1000, position 900 and length 200,
    // only 100 bytes are forwarded. A forwarding error is returned as is, and the callback is not
    // told.
    const int result = forward(static_cast<int32_t>(limit_ - at));
    if (result != 0) return result;
    if (callback_ == nullptr) return imaging::kInternalSoftwareError.GetCode();
    callback_->EndOfTransfer();
    // Returned even after the cut write succeeds, so the caller learns the medium is full while
    // done holds the bytes written.
    return imaging::kTargetMediaFull.GetCode();
}

int truncate_rt_stream::write_to_pos(int64_t position, const void* buffer, int32_t length,
                                     int32_t* done) {
    return Truncated(position, length, done, [&](int32_t count) {
        return lower_->write_to_pos(position, buffer, count, done);
    });
}

int truncate_rt_stream::Write(const void* buffer, int32_t length, int32_t* done) {
    // Write has no position argument, so the limit check uses the lower stream's current write
    // position. It is 0 with no lower stream, and then Truncated fails before forwarding.
    const int64_t position = lower_ != nullptr ? lower_->GetWritePosition() : 0;
    return Truncated(position, length, done,
                     [&](int32_t count) { return lower_->Write(buffer, count, done); });
}

int truncate_rt_stream::WriteFrom(rt_stream* source, int32_t length, int32_t* moved) {
    const int64_t position = lower_ != nullptr ? lower_->GetWritePosition() : 0;
    return Truncated(position, length, moved,
                     [&](int32_t count) { return lower_->WriteFrom(source, count, moved); });
}

dvdr_filter_rt_stream::dvdr_filter_rt_stream(block_device::device* device)
    : truncate_rt_stream(nullptr, nullptr, 0),
      device_stream_(std::make_unique<device_rt_stream>(device)) {
    // Set in the body because the base constructor received null before the owned device stream
    // existed.
    lower_ = device_stream_.get();
}

}  // namespace lumora
