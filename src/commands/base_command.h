// The 64-bit navigation command word that every program chain command and button command is.
#pragma once

#include <cstdint>

namespace lumora {

/// A navigation command word held as two 32-bit halves; bit 63 is the first bit on disc.
class CBaseCommand {
  public:
    CBaseCommand() = default;
    /// A word made of its low half (bits 0..31) and its high half (bits 32..63).
    CBaseCommand(std::uint32_t low, std::uint32_t high) : mLow(low), mHigh(high) {}
    virtual ~CBaseCommand() = default;

    /// ORs value, masked to hi - lo + 1 bits, into bits lo..hi; set bits are never cleared.
    void SetBits(std::uint16_t lo, std::uint16_t hi, std::uint64_t value);
    /// Bits lo..hi, shifted down to bit 0.
    std::uint64_t GetBits(std::uint16_t lo, std::uint16_t hi) const;

    /// True when bit 60 (jump rather than link; immediate source of a set) is 1.
    bool IsImmediate() const { return GetBits(60, 60) != 0; }
    /// The compare operator in bits 52..54; 0 when the command compares nothing.
    std::uint32_t GetCompareOp() const { return static_cast<std::uint32_t>(GetBits(52, 54)); }

    /// The whole word.
    std::uint64_t Word() const { return (static_cast<std::uint64_t>(mHigh) << 32) | mLow; }

  protected:
    /// Zeroes the word, so that a builder can start the next command.
    void ClearWord() { mLow = mHigh = 0; }

  private:
    std::uint32_t mLow = 0;
    std::uint32_t mHigh = 0;
};

}  // namespace lumora
