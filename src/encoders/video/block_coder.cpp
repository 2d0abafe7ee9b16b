#include "encoders/video/block_coder.h"

#include <bit>
#include <cstdlib>
#include <string>

#include "encoders/video/encoder_error.h"
#include "encoders/video/quant_tables.h"

namespace lumora {

BlockCoder::BlockCoder(BitWriter& out, const BlockCoding& coding)
    : out_(out),
      mpeg1_(coding.mpeg1),
      scan_(coding.alternate_scan ? kAlternateScan.data() : kZigzagScan.data()),
      intra_codes_(CoefficientCodes(coding.intra_vlc_format ? CoefficientTable::kOne
                                                            : CoefficientTable::kZero)),
      non_intra_codes_(CoefficientCodes(CoefficientTable::kZero)),
      intra_end_of_block_(EndOfBlockCode(coding.intra_vlc_format ? CoefficientTable::kOne
                                                                 : CoefficientTable::kZero)) {}

void BlockCoder::PutIntraBlock(const int16_t block[64], int component, int& dc_predictor) {
    const int difference = block[0] - dc_predictor;
    dc_predictor = block[0];
    const int magnitude = std::abs(difference);
    if (magnitude > (mpeg1_ ? 255 : 2047)) {
        LUMORA_ENCODER_ERROR("DC value out of range (" + std::to_string(difference) + ")\n");
    }
    const int size = std::bit_width(static_cast<unsigned>(magnitude));
    const VlcCode& size_code = component == 0 ? LumaDcSizeCode(size) : ChromaDcSizeCode(size);
    if (size > 0) {
        const int bits = difference >= 0 ? difference : difference + (1 << size) - 1;
        out_.PutBits((static_cast<uint32_t>(size_code.bits) << size) | static_cast<uint32_t>(bits),
                     size_code.length + size);
    } else {
        out_.PutBits(size_code.bits, size_code.length);
    }
    int run = 0;
    for (int i = 1; i < 64; ++i) {
        const int level = block[scan_[i]];
        if (level == 0) {
            ++run;
            continue;
        }
        PutCoefficient(intra_codes_, run, level);
        run = 0;
    }
    out_.PutBits(intra_end_of_block_.bits, intra_end_of_block_.length);
}

void BlockCoder::PutNonIntraBlock(const int16_t block[64]) {
    int i = 0;
    while (i < 64 && block[scan_[i]] == 0) ++i;
    if (i == 64) RaiseAcRange(64, 0);
    const int first = block[scan_[i]];
    if (i == 0 && std::abs(first) == 1) {
        // The first coefficient's own short form: 1 and the sign.
        out_.PutBits(first < 0 ? 0b11 : 0b10, 2);
    } else {
        PutCoefficient(non_intra_codes_, i, first);
    }
    int run = 0;
    for (++i; i < 64; ++i) {
        const int level = block[scan_[i]];
        if (level == 0) {
            ++run;
            continue;
        }
        PutCoefficient(non_intra_codes_, run, level);
        run = 0;
    }
    out_.PutBits(0b10, 2);
}

void BlockCoder::PutCoefficient(const CoefficientGrid& codes, int run, int level) {
    const int magnitude = std::abs(level);
    if (magnitude > (mpeg1_ ? 255 : 2047)) RaiseAcRange(run, level);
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
        out_.PutBits((0b000001u << 18) | (static_cast<uint32_t>(run) << 12) |
                         (static_cast<uint32_t>(level) & 0xFFF),
                     24);
        return;
    }
    out_.PutBits((0b000001u << 6) | static_cast<uint32_t>(run), 12);
    if (level > 127) out_.PutBits(0, 8);
    if (level < -127) out_.PutBits(0x80, 8);
    out_.PutBits(static_cast<uint32_t>(level) & 0xFF, 8);
}

void BlockCoder::RaiseAcRange(int run, int level) {
    LUMORA_ENCODER_ERROR("AC value out of range (run=" + std::to_string(run) +
                         ", signed_level=" + std::to_string(level) + ")\n");
}

}  // namespace lumora
