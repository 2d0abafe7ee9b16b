#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace lumora {

/// Collects a video elementary stream in memory, most significant bit first.
class BitWriter {
  public:
    BitWriter() = default;
    /// Writes into storage left by an earlier writer (see Release): its room is reused, so a
    /// stream of the same size neither allocates nor grows.
    explicit BitWriter(std::vector<uint8_t> storage) : buffer_(std::move(storage)) {
        buffer_.resize(buffer_.capacity());
    }

    /// Appends the count (0 to 32) lowest bits of value.
    void PutBits(uint32_t value, int count) {
        if (count <= 0) return;
        pending_ = (pending_ << count) | (value & ((uint64_t{1} << count) - 1));
        pending_count_ += count;
        // Whole 32-bit words leave at once: a stream of short codes costs one store per word.
        if (pending_count_ >= 32) {
            pending_count_ -= 32;
            const uint32_t word = static_cast<uint32_t>(pending_ >> pending_count_);
            if (used_ + 4 > buffer_.size()) Grow();
            uint8_t* at = buffer_.data() + used_;
            at[0] = static_cast<uint8_t>(word >> 24);
            at[1] = static_cast<uint8_t>(word >> 16);
            at[2] = static_cast<uint8_t>(word >> 8);
            at[3] = static_cast<uint8_t>(word);
            used_ += 4;
        }
    }
    /// Appends zero bits up to the next byte boundary; every bit written is then in Bytes().
    void AlignBits() {
        if (pending_count_ % 8 != 0) PutBits(0, 8 - pending_count_ % 8);
        while (pending_count_ >= 8) {
            pending_count_ -= 8;
            if (used_ == buffer_.size()) Grow();
            buffer_[used_++] = static_cast<uint8_t>(pending_ >> pending_count_);
        }
    }
    /// Bits written so far, pending ones included.
    int64_t BitCount() const { return 8 * static_cast<int64_t>(used_) + pending_count_; }
    /// The bytes completed so far (call AlignBits first for the whole stream).
    std::vector<uint8_t> Bytes() const {
        return std::vector<uint8_t>(buffer_.begin(),
                                    buffer_.begin() + static_cast<ptrdiff_t>(used_));
    }

    /// Ends the writing: the bytes completed so far, in the writer's own storage.
    std::vector<uint8_t> Release() && {
        buffer_.resize(used_);
        used_ = 0;
        return std::move(buffer_);
    }

  private:
    void Grow() { buffer_.resize(std::max<size_t>(2 * buffer_.size(), 65536)); }

    std::vector<uint8_t> buffer_;  // the first used_ bytes are the stream
    size_t used_ = 0;
    uint64_t pending_ = 0;  // the low pending_count_ bits (fewer than 32) are not yet in buffer_
    int pending_count_ = 0;
};

}  // namespace lumora
