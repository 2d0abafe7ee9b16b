/*
 * Writes the MPEG variable-length codes of quantised 8 x 8 blocks into a BitWriter. The
 * constructor fixes the scan order, the code tables and the inverse of the scan. ScanMask turns a
 * block into a bitmask of its nonzero coefficients in scan order, so both block writers visit only
 * those, each as a run of zeros and a level coded from a table or by an escape. Values beyond the
 * level range raise an encoder error.
 */
#include "encoders/video/block_coder.h"

#include <bit>
#include <cstdlib>
#include <cstring>
#include <string>

#include "encoders/video/encoder_error.h"
#include "encoders/video/lanes.h"
#include "streams/mpeg/quant_tables.h"

namespace lumora {
namespace {

// Bit p set when the coefficient at raster position p is nonzero, a row of eight at a time: the
// lanes' compare narrowed to one byte each (0 or all ones), bit k kept in byte k, and the eight
// bytes, holding distinct bits, added into the top byte by one multiplication.
uint64_t RasterMask(const int16_t block[64]) {
    uint64_t mask = 0;
    for (int row = 0; row < 8; ++row) {
        ShortLanes x;
        std::memcpy(&x, block + 8 * row, sizeof x);
        const ByteLanes nonzero = __builtin_convertvector(x != 0, ByteLanes);
        uint64_t bytes;
        std::memcpy(&bytes, &nonzero, sizeof bytes);
        const uint64_t bits = ((bytes & 0x8040201008040201) * 0x0101010101010101) >> 56;
        mask |= bits << (8 * row);
    }
    return mask;
}

}  // namespace

BlockCoder::BlockCoder(BitWriter& out, const BlockCoding& coding)
    : out_(out),
      mpeg1_(coding.mpeg1),
      scan_(coding.alternate_scan ? kAlternateScan.data() : kZigzagScan.data()),
      intra_codes_(CoefficientCodes(coding.intra_vlc_format ? CoefficientTable::kOne
                                                            : CoefficientTable::kZero)),
      non_intra_codes_(CoefficientCodes(CoefficientTable::kZero)),
      intra_end_of_block_(EndOfBlockCode(coding.intra_vlc_format ? CoefficientTable::kOne
                                                                 : CoefficientTable::kZero)) {
    // Inverts the scan: scan_[i] is the raster position visited i-th, so scan_position_ gives each
    // raster position's place in the scan.
    for (int i = 0; i < 64; ++i) scan_position_[scan_[i]] = static_cast<uint8_t>(i);
}

uint64_t BlockCoder::ScanMask(const int16_t block[64]) const {
    uint64_t raster = RasterMask(block);
    uint64_t scan = 0;
    // Each pass takes the lowest set raster bit and clears it, so the loop runs once per nonzero
    // coefficient.
    for (; raster != 0; raster &= raster - 1)
        scan |= uint64_t{1} << scan_position_[std::countr_zero(raster)];
    return scan;
}

void BlockCoder::PutIntraBlock(const int16_t block[64], int component, int& dc_predictor) {
    const int difference = block[0] - dc_predictor;
    dc_predictor = block[0];
    const int magnitude = std::abs(difference);
    // DC differences are limited to 255 for MPEG-1 and 2047 for MPEG-2.
    if (magnitude > (mpeg1_ ? 255 : 2047)) {
        LUMORA_ENCODER_ERROR("DC value out of range (" + std::to_string(difference) + ")\n");
    }
    // The size category is the bit width of the magnitude: a difference of -5 has size 3, and 0
    // has size 0 with no extra bits.
    const int size = std::bit_width(static_cast<unsigned>(magnitude));
    const VlcCode& size_code = component == 0 ? LumaDcSizeCode(size) : ChromaDcSizeCode(size);
    if (size > 0) {
        // A negative difference is sent as difference + 2^size - 1: -5 gives -5 + 8 - 1 = 2,
        // written as the three bits 010 after the size code; a positive one is written as itself.
        const int bits = difference >= 0 ? difference : difference + (1 << size) - 1;
        out_.PutBits((static_cast<uint32_t>(size_code.bits) << size) | static_cast<uint32_t>(bits),
                     size_code.length + size);
    } else {
        out_.PutBits(size_code.bits, size_code.length);
    }
    // Only the nonzero AC coefficients are visited; the run is the gap to the previous one.
    int previous = 0;
    // Bit 0, the DC, is cleared because it was coded above.
    for (uint64_t nonzero = ScanMask(block) & ~uint64_t{1}; nonzero != 0; nonzero &= nonzero - 1) {
        const int i = std::countr_zero(nonzero);
        // Runs count the zeros between nonzero coefficients: scan positions 1 and 4 give runs 0
        // and 2.
        PutCoefficient(intra_codes_, i - previous - 1, block[scan_[i]]);
        previous = i;
    }
    out_.PutBits(intra_end_of_block_.bits, intra_end_of_block_.length);
}

void BlockCoder::PutNonIntraBlock(const int16_t block[64]) {
    uint64_t nonzero = ScanMask(block);
    // An all-zero block has no code here, so it raises an error reporting run 64.
    if (nonzero == 0) RaiseAcRange(64, 0);
    int previous = std::countr_zero(nonzero);
    const int first = block[scan_[previous]];
    // The short form applies only when the first nonzero coefficient is at scan position 0 with
    // magnitude 1; otherwise it is coded with its run from the table.
    if (previous == 0 && std::abs(first) == 1) {
        // The first coefficient's own short form: 1 and the sign.
        out_.PutBits(first < 0 ? 0b11 : 0b10, 2);
    } else {
        PutCoefficient(non_intra_codes_, previous, first);
    }
    for (nonzero &= nonzero - 1; nonzero != 0; nonzero &= nonzero - 1) {
        const int i = std::countr_zero(nonzero);
        PutCoefficient(non_intra_codes_, i - previous - 1, block[scan_[i]]);
        previous = i;
    }
    // The end-of-block code of table zero.
    out_.PutBits(0b10, 2);
}

void BlockCoder::PutCoefficient(const CoefficientGrid& codes, int run, int level) {
    const int magnitude = std::abs(level);
    if (magnitude > (mpeg1_ ? 255 : 2047)) RaiseAcRange(run, level);
    // Pairs beyond the table's run and level bounds, or whose entry has length 0, are escaped.
    if (run <= kMaxCodedRun && magnitude <= kMaxCodedLevel) {
        const VlcCode code = codes[run][magnitude];
        if (code.length != 0) {
            // The code and its sign bit in one write.
            out_.PutBits((static_cast<uint32_t>(code.bits) << 1) | (level < 0 ? 1u : 0u),
                         code.length + 1);
            return;
        }
    }
    PutEscape(run, level);
}

void BlockCoder::PutEscape(int run, int level) {
    if (!mpeg1_) {
        // MPEG-2 escape: the 6-bit escape code, a 6-bit run and the level as 12-bit two's
        // complement, 24 bits in all.
        out_.PutBits((0b000001u << 18) | (static_cast<uint32_t>(run) << 12) |
                         (static_cast<uint32_t>(level) & 0xFFF),
                     24);
        return;
    }
    out_.PutBits((0b000001u << 6) | static_cast<uint32_t>(run), 12);
    // MPEG-1 escape: levels from -127 to 127 take 8 bits after the run; larger magnitudes take a
    // first byte of 0 or 0x80 and then the low 8 bits, so 200 is 0x00 0xC8.
    if (level > 127) out_.PutBits(0, 8);
    if (level < -127) out_.PutBits(0x80, 8);
    out_.PutBits(static_cast<uint32_t>(level) & 0xFF, 8);
}

void BlockCoder::RaiseAcRange(int run, int level) {
    LUMORA_ENCODER_ERROR("AC value out of range (run=" + std::to_string(run) +
                         ", signed_level=" + std::to_string(level) + ")\n");
}

}  // namespace lumora
