/*
 * An in-memory file_rt_stream for tests: positioned reads and writes go straight to the public
 * bytes vector, which grows when a write goes past its end. reads logs each requested read length
 * and writes logs each accepted write length, so tests can see how a stream above split its
 * transfers. read_error or write_error makes the matching call return that code, and write_limit
 * caps how much one write takes.
 */
#pragma once

#include <algorithm>
#include <cstring>
#include <vector>

#include "streams/file_rt_stream.h"

namespace lumora::testing {

// A file stream over a byte vector that records its transfers and can be told to fail or to
// take only part of a write.
class memory_file_stream : public file_rt_stream {
  public:
    explicit memory_file_stream(std::vector<uint8_t> bytes = {}) : bytes(std::move(bytes)) {}

    int read_from_pos(int64_t position, void* buffer, int32_t length, int32_t* done) override {
        *done = 0;
        if (read_error != 0) return read_error;
        reads.push_back(length);
        // done was zeroed first, so a read at or past the end reports zero bytes with success.
        if (position >= static_cast<int64_t>(bytes.size())) return 0;
        *done = static_cast<int32_t>(std::min<int64_t>(length, bytes.size() - position));
        std::memcpy(buffer, bytes.data() + position, *done);
        return 0;
    }
    int write_to_pos(int64_t position, const void* buffer, int32_t length, int32_t* done) override {
        if (write_error != 0) return write_error;
        const int32_t taken = std::min(length, write_limit);
        writes.push_back(taken);
        // Writing past the end zero-fills any gap before the written bytes.
        if (position + taken > static_cast<int64_t>(bytes.size())) bytes.resize(position + taken);
        if (taken > 0) std::memcpy(bytes.data() + position, buffer, taken);
        *done = taken;
        return 0;
    }
    int GetEndPosition(int64_t* end) override {
        *end = static_cast<int64_t>(bytes.size());
        return 0;
    }
    int SetEndPosition(int64_t end) override {
        bytes.resize(end);
        return 0;
    }

    std::vector<uint8_t> bytes;
    std::vector<int32_t> reads;
    std::vector<int32_t> writes;
    int read_error = 0;
    int write_error = 0;
    int32_t write_limit = INT32_MAX;
};

// Bytes 0, 1, 2, ... 250, 0, 1, ... (a prime period, so shifted copies differ).
inline std::vector<uint8_t> Pattern(size_t size, size_t start = 0) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>((start + i) % 251);
    return bytes;
}

}  // namespace lumora::testing
