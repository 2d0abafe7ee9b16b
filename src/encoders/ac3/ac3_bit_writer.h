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
        position_ += bits;
        if (bytes_ == nullptr || bits == 0) return;
        pending_ = (pending_ << bits) | (value & (0xffffffffu >> (32 - bits)));
        pending_bits_ += bits;
        while (pending_bits_ >= 8) {
            pending_bits_ -= 8;
            if (written_ < capacity_bits_ / 8)
                bytes_[written_] = static_cast<uint8_t>(pending_ >> pending_bits_);
            ++written_;
        }
    }
    /// Writes out a last partial byte, padded with zero bits.
    void Flush() {
        if (bytes_ != nullptr && pending_bits_ > 0 && written_ < capacity_bits_ / 8) {
            bytes_[written_] = static_cast<uint8_t>(pending_ << (8 - pending_bits_));
        }
    }
    /// Bits packed so far.
    int64_t Position() const { return position_; }
    bool Counting() const { return bytes_ == nullptr; }

  private:
    uint8_t* bytes_ = nullptr;
    int64_t capacity_bits_ = 0;
    int64_t position_ = 0;
    uint64_t pending_ = 0;
    int pending_bits_ = 0;
    int64_t written_ = 0;
};

}  // namespace lumora::ac3
