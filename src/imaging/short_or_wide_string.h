// A name held either as narrow text or as 16-bit text, as the ISO 9660 and Joliet directory
// writers handle it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace lumora {

/// Exactly one of the narrow and the wide text holds the name; the other is empty.
class ShortOrWideString {
  public:
    ShortOrWideString() = default;
    virtual ~ShortOrWideString() = default;

    /// Holds narrow text; the wide text is emptied.
    void AssignNarrow(std::string text);
    /// Holds wide text; the narrow text is emptied.
    void AssignWide(std::u16string text);

    bool IsNarrow() const { return narrow_held_; }
    const std::string& Narrow() const { return narrow_; }
    const std::u16string& Wide() const { return wide_; }

    /// The narrow length, or twice the wide length.
    size_t ByteLength() const;
    /// The text as narrow (UTF-8) text: narrow text as held, wide text converted.
    std::string NarrowText() const;
    /// Copies ByteLength bytes of the held text, 16-bit units in host order, no terminator.
    void CopyBytes(uint8_t* destination) const;
    /// The same kind of text; each 16-bit unit of wide text has its two bytes exchanged, which
    /// gives the big-endian form Joliet records carry on a little-endian host.
    ShortOrWideString ByteSwapped() const;

  private:
    std::string narrow_;
    std::u16string wide_;
    bool narrow_held_ = true;
};

}  // namespace lumora
