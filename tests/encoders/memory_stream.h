/*
 * Provides an in-memory rt_stream for tests. One vector holds the initial bytes and every byte
 * written after them, and a read index moves forward through it. The capacity bounds the total
 * size, so once it is reached writes become short. SampleBytes turns 32-bit samples into stream
 * input in host byte order.
 */
#pragma once

#include <algorithm>
#include <cstring>
#include <vector>

#include "streams/rt_stream.h"

namespace lumora::testing {

/// A byte queue: writes append (up to an optional capacity), reads take from the front.
class MemoryStream : public rt_stream {
  public:
    // The capacity counts every byte the vector holds, including bytes already read, because
    // nothing is ever removed.
    explicit MemoryStream(std::vector<uint8_t> bytes = {}, int64_t capacity = INT64_MAX)
        : bytes_(std::move(bytes)), capacity_(capacity) {}

    int GetStatus() override { return 0; }
    int64_t GetReadableBytes() override { return static_cast<int64_t>(bytes_.size() - read_); }
    // Reading frees no room: with a capacity of 10 and 8 bytes held, 2 bytes remain writable.
    int64_t GetWritableSpace() override { return capacity_ - static_cast<int64_t>(bytes_.size()); }
    int Read(void* buffer, int32_t length, int32_t* done) override {
        *done = static_cast<int32_t>(std::min<int64_t>(length, GetReadableBytes()));
        std::memcpy(buffer, bytes_.data() + read_, static_cast<size_t>(*done));
        read_ += static_cast<size_t>(*done);
        return 0;
    }
    int Write(const void* buffer, int32_t length, int32_t* done) override {
        *done = static_cast<int32_t>(std::min<int64_t>(length, GetWritableSpace()));
        const auto* p = static_cast<const uint8_t*>(buffer);
        bytes_.insert(bytes_.end(), p, p + *done);
        return 0;
    }
    // Returns every byte, including those already read.
    const std::vector<uint8_t>& Bytes() const { return bytes_; }

  private:
    std::vector<uint8_t> bytes_;
    size_t read_ = 0;
    int64_t capacity_;
};

/// Native 32-bit samples as the bytes of a stream.
inline std::vector<uint8_t> SampleBytes(const std::vector<int32_t>& samples) {
    // Copies the samples' memory as it is, in host byte order, 4 bytes per sample.
    std::vector<uint8_t> bytes(samples.size() * 4);
    std::memcpy(bytes.data(), samples.data(), bytes.size());
    return bytes;
}

}  // namespace lumora::testing
