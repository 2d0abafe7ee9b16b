/*
 * Defines the fixed-layout address records of UDF descriptors: extents, logical block addresses,
 * the packed length word, and the short, long and extended allocation descriptors. Each record's
 * Write and Read both call a single Fields template, so the byte offsets of every field are stated
 * once for both directions. Nested records are placed with Part and packed words with Bits. All
 * offsets are relative to wherever the caller places the record.
 */
#pragma once

#include <array>
#include <cstdint>

#include "udf/bit_fields.h"
#include "udf/field_io.h"

namespace lumora::udf {

// An extent of bytes: its length and its first sector (8 bytes).
struct ExtentAd {
    uint32_t length = 0;
    uint32_t location = 0;

    void Set(uint32_t newLength, uint32_t newLocation) {
        length = newLength;
        location = newLocation;
    }
    void Clear() { *this = ExtentAd{}; }
    void Write(const FieldWriter& out) const { Fields(*this, out); }
    void Read(const FieldReader& in) { Fields(*this, in); }
    bool operator==(const ExtentAd&) const = default;

  private:
    // Self is the record or a const record and Io the writer or reader; length sits at byte 0 and
    // location at byte 4, four bytes each.
    template <class Self, class Io>
    static void Fields(Self& self, const Io& io) {
        io.Number(0, self.length);
        io.Number(4, self.location);
    }
};

// A logical block address: block number within a partition and the partition's reference (6 bytes).
struct LbAddr {
    uint32_t logicalBlockNo = 0;
    uint16_t partitionRefNo = 0;

    void Clear() { *this = LbAddr{}; }
    void Write(const FieldWriter& out) const { Fields(*this, out); }
    void Read(const FieldReader& in) { Fields(*this, in); }
    bool operator==(const LbAddr&) const = default;

  private:
    template <class Self, class Io>
    static void Fields(Self& self, const Io& io) {
        io.Number(0, self.logicalBlockNo);
        // The 16-bit partition reference at bytes 4-5 ends the 6-byte record.
        io.Number(4, self.partitionRefNo);
    }
};

// The length word of an allocation descriptor: extent type in bits 30-31, length in bits 0-29.
struct ExtentLength {
    // The mask is held unshifted, so extent types 0-3 fit.
    BitRange extentType{30, 0x3};
    BitRange extentLength{0, 0x3FFFFFFF};

    // Values are stored without masking; e.g. Set(2048, 1) packs into the word 0x40000800 (type 1
    // shifted to bit 30, ORed with 0x800).
    void Set(uint32_t length, uint32_t type = 0) {
        extentLength.value = length;
        extentType.value = type;
    }
    uint32_t Length() const { return extentLength.value; }
    uint32_t Type() const { return extentType.value; }
    void Clear() { *this = ExtentLength{}; }
    // Both bit ranges share one 4-byte word at byte 0.
    void Write(const FieldWriter& out) const { out.Bits(0, 4, extentType, extentLength); }
    void Read(const FieldReader& in) { in.Bits(0, 4, extentType, extentLength); }
    bool operator==(const ExtentLength&) const = default;
};

// Short allocation descriptor: an extent inside the partition of its file entry (8 bytes).
struct ShortAD {
    ExtentLength length;
    uint32_t position = 0;

    void Clear() { *this = ShortAD{}; }
    void Write(const FieldWriter& out) const { Fields(*this, out); }
    void Read(const FieldReader& in) { Fields(*this, in); }
    bool operator==(const ShortAD&) const = default;

  private:
    template <class Self, class Io>
    static void Fields(Self& self, const Io& io) {
        // The packed length word at bytes 0-3, then the 32-bit block position at bytes 4-7.
        io.Part(0, self.length);
        io.Number(4, self.position);
    }
};

// Long allocation descriptor: an extent anywhere in the logical volume (16 bytes).
struct LongAD {
    ExtentLength length;
    LbAddr location;
    BitFlag flags_extentErased{0};
    BitRange flags_reserved{1, 0x7FFF};
    std::array<uint8_t, 4> implementUse{};

    void Clear() { *this = LongAD{}; }
    void Write(const FieldWriter& out) const { Fields(*this, out); }
    void Read(const FieldReader& in) { Fields(*this, in); }
    bool operator==(const LongAD&) const = default;

  private:
    template <class Self, class Io>
    static void Fields(Self& self, const Io& io) {
        io.Part(0, self.length);
        io.Part(4, self.location);
        // The erased flag (bit 0) and 15 reserved bits share the 16-bit word at bytes 10-11, just
        // after the 6-byte address at bytes 4-9.
        io.Bits(10, 2, self.flags_extentErased, self.flags_reserved);
        // Bytes 12-15 are copied raw, completing the 16 bytes.
        io.Raw(12, self.implementUse);
    }
};

// Extended allocation descriptor (20 bytes).
struct ExtAD {
    ExtentLength length;
    ExtentLength recordedLength;
    uint32_t informationLength = 0;
    LbAddr location;
    BitFlag implementUse_bit0{0};
    BitRange implementUse_reserved{1, 0x7FFF};

    void Clear() { *this = ExtAD{}; }
    void Write(const FieldWriter& out) const { Fields(*this, out); }
    void Read(const FieldReader& in) { Fields(*this, in); }
    bool operator==(const ExtAD&) const = default;

  private:
    template <class Self, class Io>
    static void Fields(Self& self, const Io& io) {
        // Layout: length word at 0-3, recorded length at 4-7, information length at 8-11, address
        // at 12-17, and a 16-bit word at 18-19 holding bit 0 and 15 reserved bits.
        io.Part(0, self.length);
        io.Part(4, self.recordedLength);
        io.Number(8, self.informationLength);
        io.Part(12, self.location);
        io.Bits(18, 2, self.implementUse_bit0, self.implementUse_reserved);
    }
};

}  // namespace lumora::udf
