// Decoders of the variable-length codes of ISO/IEC 13818-2 Annex B (and 11172-2), built from
// the same tables the encoders write with.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "streams/mpeg/vlc_tables.h"

namespace lumora {

/// One code of a table and the value it stands for.
struct VlcSymbol {
    VlcCode code;
    int32_t value = 0;
};

/// What a decoder found at the head of the bits: the value and the code's length (0: no code).
struct VlcMatch {
    int32_t value = 0;
    int32_t length = 0;
};

/// Decodes one prefix-free table of codes up to 16 bits long in two lookups: the first 8 bits,
/// then the bits a longer code needs past them.
class VlcDecoder {
  public:
    explicit VlcDecoder(std::span<const VlcSymbol> symbols);

    /// The code that starts the 16 bits given (most significant bit first).
    VlcMatch Match(uint32_t next16) const {
        const Entry& entry = first_[next16 >> 8];
        if (entry.subBits == 0) return {entry.value, entry.length};
        const Entry& sub = second_[entry.subIndex + ((next16 & 0xFFu) >> (8 - entry.subBits))];
        return {sub.value, sub.length};
    }

  private:
    struct Entry {
        int32_t value = 0;
        uint8_t length = 0;
        uint8_t subBits = 0;  ///< bits past the first 8 that index the second table (0: a leaf)
        uint32_t subIndex = 0;
    };

    std::array<Entry, 256> first_{};
    std::vector<Entry> second_;
};

/// Special values of the decoders below.
namespace vlc_value {
inline constexpr int32_t kAddressEscape = -2;    ///< macroblock_escape: 33 more
inline constexpr int32_t kAddressStuffing = -3;  ///< macroblock_stuffing
inline constexpr int32_t kEndOfBlock = -1;
inline constexpr int32_t kEscape = -2;  ///< a coefficient with run and level in full
}  // namespace vlc_value

/// A coefficient value of CoefficientDecoder: run in the high bits, |level| in the low 8.
constexpr int32_t CoefficientRun(int32_t value) {
    return value >> 8;
}
constexpr int32_t CoefficientLevel(int32_t value) {
    return value & 0xFF;
}

/// macroblock_address_increment (Table B-1): 1 to 33, kAddressEscape or kAddressStuffing.
const VlcDecoder& AddressIncrementDecoder();
/// macroblock_type of picture type 1 to 4 (Tables B-2 to B-4 and D pictures): the flags.
const VlcDecoder& MacroblockTypeDecoder(int picture_type);
/// coded_block_pattern of 4:2:0 (Table B-9).
const VlcDecoder& CodedBlockPatternDecoder();
/// motion_code magnitude (Table B-10), sign bit excluded.
const VlcDecoder& MotionCodeDecoder();
/// dct_dc_size_luminance (Table B-12) and dct_dc_size_chrominance (Table B-13).
const VlcDecoder& LumaDcSizeDecoder();
const VlcDecoder& ChromaDcSizeDecoder();
/// DCT coefficients (Tables B-14 and B-15), sign bit excluded: run and |level|, kEndOfBlock or
/// kEscape. The first form is that of the first coefficient of a non-intra block (Table B-14
/// only): it has the short code for (0, 1) and no end of block.
const VlcDecoder& CoefficientDecoder(CoefficientTable table);
const VlcDecoder& FirstCoefficientDecoder();

}  // namespace lumora
