#pragma once

#include <cstdint>

namespace lumora::ac3 {

/// Packs values most significant bit first into big-endian bytes (16-bit words high byte first);
/// without a buffer it only counts, so that the same packing code measures the side information.
class Ac3BitWriter {
  public:
    /// A counter only.
    Ac3BitWriter() = default;
    /// Writes into bytes (capacity bytes, cleared by the caller).
    Ac3BitWriter(uint8_t* bytes, int capacity) : bytes_(bytes), capacity_bits_(capacity * 8) {}

    /// Packs the low bits of value; bits at most 32.
    void Put(int bits, uint32_t value) {
        if (bytes_ != nullptr) {
            for (int b = bits - 1; b >= 0; --b) {
                if (position_ < capacity_bits_ && ((value >> b) & 1u)) {
                    bytes_[position_ >> 3] |= static_cast<uint8_t>(0x80u >> (position_ & 7));
                }
                ++position_;
            }
        } else {
            position_ += bits;
        }
    }
    /// Bits packed so far.
    int64_t Position() const { return position_; }
    bool Counting() const { return bytes_ == nullptr; }

  private:
    uint8_t* bytes_ = nullptr;
    int64_t capacity_bits_ = 0;
    int64_t position_ = 0;
};

}  // namespace lumora::ac3
