#pragma once

#include <cstdint>
#include <vector>

namespace lumora {

/// Collects a video elementary stream in memory, most significant bit first.
class BitWriter {
  public:
    /// Appends the count (0 to 32) lowest bits of value.
    void PutBits(uint32_t value, int count) {
        if (count <= 0) return;
        pending_ = (pending_ << count) | (value & (count == 32 ? 0xFFFFFFFFu : (1u << count) - 1u));
        pending_count_ += count;
        while (pending_count_ >= 8) {
            pending_count_ -= 8;
            bytes_.push_back(static_cast<uint8_t>(pending_ >> pending_count_));
        }
    }
    /// Appends zero bits up to the next byte boundary.
    void AlignBits() {
        if (pending_count_ != 0) PutBits(0, 8 - pending_count_);
    }
    /// Bits written so far, pending ones included.
    int64_t BitCount() const { return 8 * static_cast<int64_t>(bytes_.size()) + pending_count_; }
    /// The bytes completed so far (call AlignBits first for the whole stream).
    const std::vector<uint8_t>& Bytes() const { return bytes_; }

  private:
    std::vector<uint8_t> bytes_;
    uint64_t pending_ = 0;  // the low pending_count_ bits are not yet written
    int pending_count_ = 0;
};

}  // namespace lumora
