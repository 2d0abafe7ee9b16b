// A bit reader over audio frame headers held in memory.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lumora {

/// Reads fields of 1 to 32 bits, most significant bit first, from a bounded run of header
/// bytes; bits past the end read as 0 and set the overrun flag. BitReader reads a stream through
/// a refilled window instead; headers already in memory need neither the stream nor the window.
class HeaderBitReader {
  public:
    HeaderBitReader(const uint8_t* bytes, size_t size) : bytes_(bytes), size_bits_(size * 8) {}

    uint32_t Get(int width) {
        uint32_t value = 0;
        for (int i = 0; i < width; ++i) {
            uint32_t bit = 0;
            if (position_ < size_bits_)
                bit = (bytes_[position_ >> 3] >> (7 - (position_ & 7))) & 1;
            else
                overrun_ = true;
            value = (value << 1) | bit;
            ++position_;
        }
        return value;
    }
    void Skip(int width) { Get(width); }
    bool Overrun() const { return overrun_; }

  private:
    const uint8_t* bytes_;
    size_t size_bits_;
    size_t position_ = 0;
    bool overrun_ = false;
};

}  // namespace lumora
