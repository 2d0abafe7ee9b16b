// The base of the pack builders: a caller's 2048-byte buffer with the pack header at its start.
#pragma once

#include <cstdint>

namespace lumora {

/// A pack being laid out in place in a caller's buffer of 2048 bytes.
class CPack {
  public:
    /// Binds the buffer (never null), clears it, writes the pack header; the length becomes 14.
    void Bind(uint8_t* buffer);
    /// The bound buffer.
    uint8_t* Buffer() const { return buffer_; }
    /// Bytes laid out so far.
    uint16_t Length() const { return length_; }

  protected:
    uint8_t* buffer_ = nullptr;
    uint16_t length_ = 0;
};

}  // namespace lumora
