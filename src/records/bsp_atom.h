// One bit field of an information record, bound to the bytes that hold it.
#pragma once

#include <cstdint>
#include <string_view>

#include "records/bit_engine.h"

namespace lumora {

/// A big-endian field of 1 to 64 bits at a bit offset from a byte; it never owns its bytes.
class BSPAtom {
  public:
    BSPAtom() = default;
    /// The copy is bound to the same bytes as the source.
    BSPAtom(const BSPAtom&) = default;
    /// Copies the value, not the binding: the target keeps its own bytes.
    BSPAtom& operator=(const BSPAtom& other) {
        if (this != &other) Set64(other.Get64());
        return *this;
    }

    /// Binds the field at the cursor and moves the cursor past its width bits.
    void Bind(Byte*& cursor, std::uint32_t& bit_position, int width);

    std::uint32_t Get() const { return BitEngineGet32(mBuffer, mBitOffset, mWidth); }
    /// Stores the low bits of the value that fit the field.
    void Set(std::uint32_t value) { BitEngineSet32(mBuffer, mBitOffset, mWidth, value); }
    std::uint64_t Get64() const { return BitEngineGet64(mBuffer, mBitOffset, mWidth); }
    void Set64(std::uint32_t low, std::uint32_t high) {
        BitEngineSet64(mBuffer, mBitOffset, mWidth, low, high);
    }
    void Set64(std::uint64_t value) {
        Set64(static_cast<std::uint32_t>(value), static_cast<std::uint32_t>(value >> 32));
    }

    /// Reads the field as two binary-coded decimal digits.
    std::uint32_t GetBCD() const;
    /// Stores n (0..99) as two binary-coded decimal digits.
    void SetBCD(std::uint32_t n);
    /// Reads a BCD frame count whose tens digit has two bits.
    std::uint32_t GetFrameBCD() const;
    /// Stores a frame count as BCD with a two-bit tens digit.
    void SetFrameBCD(std::uint32_t n);

    /// Stores a count or address, refusing with an author-facing error a value above
    /// min(limit, the largest value the field holds); what names the value for the message.
    void SetChecked(std::uint64_t value, std::string_view what, std::uint64_t limit = ~0ull);

    /// The largest value the field holds.
    std::uint64_t Max() const { return mWidth >= 64 ? ~0ull : (1ull << mWidth) - 1; }
    int Width() const { return mWidth; }
    bool Bound() const { return mBuffer != nullptr; }

  private:
    Byte* mBuffer = nullptr;
    std::uint32_t mBitOffset = 0;
    std::int16_t mWidth = 0;
};

}  // namespace lumora
