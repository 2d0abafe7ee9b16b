/*
 * Serves positioned reads from a ring that holds a window of the lower stream. A read inside the
 * window only moves the ring's read position, while one outside it makes Restart reposition the
 * lower stream and load up to a window from there. The read loop then tops the ring up with 64 KB
 * lower reads whenever that much room is free. status_ keeps the result of making the ring and
 * loading the first window.
 */
#include "streams/buffered_file_stream.h"

#include <algorithm>

namespace lumora {

namespace {
// 131072 bytes; each refill is half of it, so a full ring takes a refill once half of it has been
// read.
constexpr int32_t kWindowSize = 0x20000;
constexpr int32_t kRefillSize = 0x10000;
}  // namespace

buffered_file_stream::buffered_file_stream(rt_stream* lower) : lower_(lower), ring_(kWindowSize) {
    status_ = ring_.GetStatus();
    if (status_ != 0) return;
    read_position_ = lower_->GetReadPosition();
    status_ = Restart(read_position_);
}

int buffered_file_stream::Restart(int64_t position) {
    ring_.SetWritePosition(position);
    ring_.SetReadPosition(position);
    if (const int result = lower_->SetReadPosition(position); result != 0) return result;
    const int64_t wanted = std::min<int64_t>(kWindowSize, lower_->GetReadableBytes());
    if (wanted <= 0) return stream_code::kOk;
    int32_t moved = 0;
    const int result = lower_->ReadInto(&ring_, static_cast<int32_t>(wanted), &moved);
    return result == stream_code::kEndOfData ? stream_code::kOk : result;
}

int buffered_file_stream::read_from_pos(int64_t position, void* buffer, int32_t length,
                                        int32_t* done) {
    *done = 0;
    if (ring_.Size() == 0) return status_;
    const int64_t window_start = ring_.GetReadPosition();
    const int64_t window_end = window_start + ring_.GetReadableBytes();
    // A position just past the buffered bytes (equal to window_end) keeps the window instead of
    // restarting it.
    if (position < window_start || position > window_end) {
        if (const int result = Restart(position); result != 0) return result;
    } else if (position != window_start) {
        ring_.SetReadPosition(position);
    }
    auto* cursor = static_cast<uint8_t*>(buffer);
    int32_t remaining = length;
    int result = stream_code::kOk;
    int32_t refilled = 1;
    while (remaining > 0 && refilled > 0) {
        int32_t got = 0;
        result = ring_.Read(cursor, remaining, &got);
        cursor += got;
        remaining -= got;
        if (result != 0) break;
        // Refills only when a whole kRefillSize fits, so the lower stream always sees 64 KB
        // requests; a refill that brings 0 bytes ends the loop.
        if (ring_.GetWritableSpace() >= kRefillSize) {
            refilled = 0;
            result = lower_->ReadInto(&ring_, kRefillSize, &refilled);
            if (result != 0 && result != stream_code::kEndOfData) break;
        }
    }
    *done = length - remaining;
    return result == stream_code::kEndOfData ? stream_code::kOk : result;
}

}  // namespace lumora
