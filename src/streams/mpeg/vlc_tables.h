// The variable-length codes of MPEG-2 video (ISO/IEC 13818-2 Annex B), for coding and decoding.
#pragma once

#include <array>
#include <cstdint>

namespace lumora {

/// One variable-length code: its bits right-aligned and its length (0: no code).
struct VlcCode {
    uint16_t bits = 0;
    uint8_t length = 0;
};

/// macroblock_address_increment 1 to 33 (index 0 unused).
const VlcCode& AddressIncrementCode(int increment);
/// The 11-bit macroblock_escape that stands for an increment of 33.
VlcCode AddressEscapeCode();
/// The 11-bit macroblock_stuffing that MPEG-1 slices may carry before an increment.
VlcCode AddressStuffingCode();

/// macroblock_type flags, as combined in the index of MacroblockTypeCode.
namespace macroblock_flag {
inline constexpr int kIntra = 1;
inline constexpr int kPattern = 2;
inline constexpr int kMotionBackward = 4;
inline constexpr int kMotionForward = 8;
inline constexpr int kQuant = 16;
}  // namespace macroblock_flag
/// macroblock_type of a picture type (1 I, 2 P, 3 B, 4 D of MPEG-1) for the flag combination
/// (0 to 31); length 0 for a combination without code.
const VlcCode& MacroblockTypeCode(int picture_type, int flags);
/// coded_block_pattern 0 to 63 for 4:2:0.
const VlcCode& CodedBlockPatternCode(int cbp);
/// motion_code magnitude 0 to 16, without its sign bit.
const VlcCode& MotionCodeMagnitude(int magnitude);
/// dct_dc_size_luminance 0 to 11.
const VlcCode& LumaDcSizeCode(int size);
/// dct_dc_size_chrominance 0 to 11.
const VlcCode& ChromaDcSizeCode(int size);
/// The two tables of DCT coefficient codes: Table B-14 (zero), and Table B-15 (one), which intra
/// blocks use when intra_vlc_format is 1.
enum class CoefficientTable { kZero, kOne };

/// Largest run and level that have codes (others are escaped).
constexpr int kMaxCodedRun = 31;
constexpr int kMaxCodedLevel = 40;
/// The codes of a coefficient table by run and |level|, sign bit excluded; length 0 for pairs
/// that have none and must be escaped. The first-coefficient form of non-intra blocks is not here.
using CoefficientGrid = std::array<std::array<VlcCode, kMaxCodedLevel + 1>, kMaxCodedRun + 1>;
const CoefficientGrid& CoefficientCodes(CoefficientTable table);
/// The code of (run, |level|) in a table, sign bit excluded; length 0 when the pair has none.
VlcCode CoefficientCode(int run, int level, CoefficientTable table = CoefficientTable::kZero);
/// End of block: 10 in Table B-14, 0110 in Table B-15.
VlcCode EndOfBlockCode(CoefficientTable table);
/// The 6-bit escape of both coefficient tables, followed by the run and level in full.
VlcCode CoefficientEscapeCode();
/// The short form of (run 0, |level| 1) that only the first coefficient of a non-intra block
/// uses (Table B-14 note), sign bit excluded.
VlcCode FirstCoefficientCode();

}  // namespace lumora
