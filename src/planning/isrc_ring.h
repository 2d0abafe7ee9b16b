// The 32-byte record of a DVD-Audio track's recording code (ISRC) and product code (UPC/EAN),
// which the audio packs of the track carry one byte at a time, round and round.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace lumora {

/// The ISRC and UPC/EAN bytes of a track and the cursor of the next byte a pack carries.
class ISRCRing {
  public:
    static constexpr uint32_t kBytes = 32;

    /// Sets the 32 bytes and the cursor to 0.
    void Clear() { *this = ISRCRing(); }
    /// The byte under the cursor.
    uint8_t CurrentByte() const { return data_[cursor_]; }
    /// Steps the cursor on, back to 0 after 31.
    void Advance() { cursor_ = (cursor_ + 1) % kBytes; }
    uint32_t Cursor() const { return cursor_; }
    /// Sets the cursor (taken modulo 32).
    void SetCursor(uint32_t cursor) { cursor_ = cursor % kBytes; }
    /// The 32 bytes.
    std::array<uint8_t, kBytes>& Data() { return data_; }
    const std::array<uint8_t, kBytes>& Data() const { return data_; }

  private:
    std::array<uint8_t, kBytes> data_{};
    uint32_t cursor_ = 0;
};

/// The code of an ISRC character: "0".."9" 0..9, "A".."Z" 17..42; any other character fails
/// with "Illegal ISRC/UPC/EAN character.".
uint8_t ISRCCharCode(char character);
/// Puts a decimal digit into the low nibble of the byte, keeping the high one; a character that
/// is not a digit fails with "Illegal ISRC/UPC/EAN digit." (or the character error).
void SetLowDigit(uint8_t& byte, char character);
/// The same for the high nibble.
void SetHighDigit(uint8_t& byte, char character);
/// Fills the ISRC bytes from a 12-character code; an empty code clears them.
void EncodeISRC(ISRCRing& ring, std::string_view text);
/// Fills the UPC/EAN bytes from a 13-digit code; an empty code clears them.
void EncodeUPCEAN(ISRCRing& ring, std::string_view text);

}  // namespace lumora
