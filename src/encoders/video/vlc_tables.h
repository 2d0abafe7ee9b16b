#pragma once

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
/// macroblock_type of a picture type (1 I, 2 P, 3 B) for the flag combination (0 to 31).
const VlcCode& MacroblockTypeCode(int picture_type, int flags);
/// coded_block_pattern 0 to 63 for 4:2:0.
const VlcCode& CodedBlockPatternCode(int cbp);
/// motion_code magnitude 0 to 16, without its sign bit.
const VlcCode& MotionCodeMagnitude(int magnitude);
/// dct_dc_size_luminance 0 to 11.
const VlcCode& LumaDcSizeCode(int size);
/// dct_dc_size_chrominance 0 to 11.
const VlcCode& ChromaDcSizeCode(int size);
/// DCT coefficient code of the first table for (run, |level|), sign bit excluded; length 0 when the
/// pair has none and must be escaped.
VlcCode CoefficientCode(int run, int level);

}  // namespace lumora
