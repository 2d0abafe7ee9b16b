#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>

namespace lumora::udf {

// Reports a field placed outside its buffer; descriptors check their sizes first,
// so reaching it is an internal fault.
[[noreturn]] void FieldOutOfRange(size_t offset, size_t count, size_t size);

// Stores fields little-endian at offsets from a base position of a byte buffer.
class FieldWriter {
  public:
    // `tooWide`, when given, is set when a bit-field value does not fit its sub-field.
    explicit FieldWriter(std::span<uint8_t> bytes, size_t base = 0, bool* tooWide = nullptr)
        : bytes_(bytes), base_(base), tooWide_(tooWide) {}

    // A writer whose offsets start at `offset` from this one's.
    FieldWriter At(size_t offset) const { return FieldWriter(bytes_, base_ + offset, tooWide_); }

    template <std::unsigned_integral T>
    void Number(size_t offset, const T& value) const {
        uint8_t* out = Place(offset, sizeof(T));
        for (size_t i = 0; i < sizeof(T); ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
    }

    void Raw(size_t offset, std::span<const uint8_t> data) const;
    void Zero(size_t offset, size_t count) const;

    // Merges the parts into the `width`-byte word at `offset`, keeping bits no part covers.
    template <class... Parts>
    void Bits(size_t offset, size_t width, const Parts&... parts) const {
        uint32_t word = LoadWord(offset, width);
        ((word = (word & ~parts.Mask()) | parts.Shifted()), ...);
        if (tooWide_ != nullptr && !(parts.Fits() && ...)) *tooWide_ = true;
        StoreWord(offset, width, word);
    }

    // Writes a compound field through its Write(FieldWriter) operation.
    template <class Field>
    void Part(size_t offset, const Field& field) const {
        field.Write(At(offset));
    }

  private:
    uint8_t* Place(size_t offset, size_t count) const;
    uint32_t LoadWord(size_t offset, size_t width) const;
    void StoreWord(size_t offset, size_t width, uint32_t word) const;

    std::span<uint8_t> bytes_;
    size_t base_;
    bool* tooWide_;
};

// Loads fields little-endian from offsets of a byte buffer; the mirror of FieldWriter.
class FieldReader {
  public:
    explicit FieldReader(std::span<const uint8_t> bytes, size_t base = 0)
        : bytes_(bytes), base_(base) {}

    FieldReader At(size_t offset) const { return FieldReader(bytes_, base_ + offset); }

    template <std::unsigned_integral T>
    void Number(size_t offset, T& value) const {
        const uint8_t* in = Place(offset, sizeof(T));
        T result = 0;
        for (size_t i = 0; i < sizeof(T); ++i) result |= static_cast<T>(T{in[i]} << (8 * i));
        value = result;
    }

    void Raw(size_t offset, std::span<uint8_t> data) const;
    // Reserved areas are not read back.
    void Zero(size_t, size_t) const {}

    template <class... Parts>
    void Bits(size_t offset, size_t width, Parts&... parts) const {
        uint32_t word = LoadWord(offset, width);
        (parts.Load(word), ...);
    }

    template <class Field>
    void Part(size_t offset, Field& field) const {
        field.Read(At(offset));
    }

    // Bytes available from `offset` to the end of the buffer (0 when past it).
    size_t Available(size_t offset) const;

  private:
    const uint8_t* Place(size_t offset, size_t count) const;
    uint32_t LoadWord(size_t offset, size_t width) const;

    std::span<const uint8_t> bytes_;
    size_t base_;
};

}  // namespace lumora::udf
