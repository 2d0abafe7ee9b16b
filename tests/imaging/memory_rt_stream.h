// A stream that keeps what is written to it in memory, and can be told to fail.
#pragma once

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "streams/rt_stream.h"

namespace lumora::testing {

/// Keeps written bytes at their positions; a write reaching fail_at answers fail_code.
class MemoryRtStream : public rt_stream {
  public:
    int GetStatus() override { return 0; }
    int64_t GetWritePosition() override { return position_; }
    int SetWritePosition(int64_t position) override {
        position_ = position;
        return 0;
    }
    int write_to_pos(int64_t position, const void* buffer, int32_t length, int32_t* done) override {
        std::lock_guard lock(mutex_);
        *done = 0;
        if (fail_code_ != 0 && position + length > fail_at_) return fail_code_;
        if (bytes_.size() < static_cast<size_t>(position + length))
            bytes_.resize(position + length);
        std::memcpy(bytes_.data() + position, buffer, static_cast<size_t>(length));
        *done = length;
        ++writes_;
        return 0;
    }
    int Write(const void* buffer, int32_t length, int32_t* done) override {
        const int result = write_to_pos(position_, buffer, length, done);
        position_ += *done;
        return result;
    }

    /// Writes reaching past byte position answer code.
    void FailAt(int64_t position, int code) {
        fail_at_ = position;
        fail_code_ = code;
    }
    std::vector<uint8_t> Bytes() {
        std::lock_guard lock(mutex_);
        return bytes_;
    }
    int Writes() {
        std::lock_guard lock(mutex_);
        return writes_;
    }

  private:
    std::mutex mutex_;
    std::vector<uint8_t> bytes_;
    int64_t position_ = 0;
    int64_t fail_at_ = 0;
    int fail_code_ = 0;
    int writes_ = 0;
};

}  // namespace lumora::testing
