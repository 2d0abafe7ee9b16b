#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "udf/field_io.h"

namespace lumora::udf {

// Text as d-strings and file identifiers hold it: bytes plus their kind (0 or 1 for 8-bit
// characters, 2 for 16-bit characters stored most significant byte first).
struct UdfString {
    static constexpr int k8Bit = 0;
    static constexpr int k16Bit = 2;

    UdfString() = default;
    // 8-bit text, taken byte for byte.
    explicit UdfString(std::string_view narrow) : bytes(narrow) {}

    std::string bytes;
    int kind = k8Bit;

    // 8-bit when every unit fits in a byte, else 16-bit.
    void Assign(std::u16string_view wide);
    // The compression identifier that precedes the bytes on disc.
    uint8_t CompressionId() const;
    // Splits a recorded form (compression identifier first) into kind and bytes.
    static UdfString FromRecorded(std::string_view recorded);
    bool operator==(const UdfString&) const = default;
};

// A fixed-size d-string field of `size` bytes: compression identifier, characters, and the
// recorded length in its last byte.
class Dstring {
  public:
    explicit Dstring(uint16_t size) : size_(size) {}

    // Stores the text cut to size - 2 bytes; the length byte becomes its byte count + 1.
    // Answers false when the text had to be cut, so that a caller can refuse it instead.
    bool SetText(const UdfString& text);
    bool SetText(std::string_view narrow) { return SetText(UdfString(narrow)); }
    const UdfString& Text() const { return value_; }
    uint8_t LengthByte() const { return lengthByte_; }
    uint16_t Size() const { return size_; }

    void Clear();
    void Write(const FieldWriter& out) const;
    void Read(const FieldReader& in);
    bool operator==(const Dstring&) const = default;

  private:
    uint16_t size_;
    UdfString value_;
    uint8_t lengthByte_ = 0;
};

}  // namespace lumora::udf
