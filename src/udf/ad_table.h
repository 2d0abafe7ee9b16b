#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "udf/address_fields.h"
#include "udf/field_io.h"

namespace lumora::udf {

// The allocation descriptors of a file entry: short (type 0), long (1), extended (2) or the
// file's data embedded in the entry (3), one after another.
class ADTable {
  public:
    static constexpr int kShort = 0;
    static constexpr int kLong = 1;
    static constexpr int kExtended = 2;
    static constexpr int kEmbedded = 3;

    ADTable(size_t count, int type) { Resize(count, type); }

    // 8, 16, 20 or 1 bytes; 0 for the reserved types, which hold no entries.
    static size_t EntrySize(int type);

    int Type() const { return type_; }
    size_t Count() const { return count_; }
    size_t Size() const { return count_ * EntrySize(type_); }

    // `count` cleared entries of `type`.
    void Resize(size_t count, int type);
    // As many whole entries of `type` as `bytes` holds; a remainder is dropped.
    void ResizeForBytes(size_t bytes, int type);

    std::span<ShortAD> Shorts() { return shorts_; }
    std::span<LongAD> Longs() { return longs_; }
    std::span<ExtAD> Exts() { return exts_; }
    std::span<uint8_t> Embedded() { return embedded_; }
    std::span<const ShortAD> Shorts() const { return shorts_; }
    std::span<const LongAD> Longs() const { return longs_; }
    std::span<const ExtAD> Exts() const { return exts_; }
    std::span<const uint8_t> Embedded() const { return embedded_; }

    void Write(const FieldWriter& out) const;
    void Read(const FieldReader& in);
    bool operator==(const ADTable&) const = default;

  private:
    int type_ = kShort;
    size_t count_ = 0;
    std::vector<ShortAD> shorts_;
    std::vector<LongAD> longs_;
    std::vector<ExtAD> exts_;
    std::vector<uint8_t> embedded_;
};

}  // namespace lumora::udf
