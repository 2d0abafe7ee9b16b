#pragma once

#include <cstdint>
#include <vector>

namespace lumora {

/// Collects a video elementary stream in memory, most significant bit first.
class BitWriter {
  public:
    /// Appends the count (0 to 32) lowest bits of value.
    void PutBits(uint32_t value, int count);
    /// Appends zero bits up to the next byte boundary.
    void AlignBits();
    /// Bits written so far, pending ones included.
    int64_t BitCount() const { return 8 * static_cast<int64_t>(bytes_.size()) + (8 - free_); }
    /// The bytes completed so far (call AlignBits first for the whole stream).
    const std::vector<uint8_t>& Bytes() const { return bytes_; }

  private:
    std::vector<uint8_t> bytes_;
    uint32_t pending_ = 0;
    int free_ = 8;
};

}  // namespace lumora
