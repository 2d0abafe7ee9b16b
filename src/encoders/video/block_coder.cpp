#include "encoders/video/block_coder.h"

#include <bit>
#include <cstdlib>
#include <string>

#include "encoders/video/encoder_error.h"
#include "encoders/video/quant_tables.h"
#include "encoders/video/vlc_tables.h"

namespace lumora {
namespace {

void Put(BitWriter& out, const VlcCode& code) {
    out.PutBits(code.bits, code.length);
}

}  // namespace

void BlockCoder::PutIntraBlock(const int16_t block[64], int component, int& dc_predictor) {
    const int difference = block[0] - dc_predictor;
    dc_predictor = block[0];
    const int magnitude = std::abs(difference);
    if (magnitude > (mpeg1_ ? 255 : 2047)) {
        LUMORA_ENCODER_ERROR("DC value out of range (" + std::to_string(difference) + ")\n");
    }
    const int size = std::bit_width(static_cast<unsigned>(magnitude));
    Put(out_, component == 0 ? LumaDcSizeCode(size) : ChromaDcSizeCode(size));
    if (size > 0) {
        const int bits = difference >= 0 ? difference : difference + (1 << size) - 1;
        out_.PutBits(static_cast<uint32_t>(bits), size);
    }
    int run = 0;
    for (int i = 1; i < 64; ++i) {
        const int level = block[kZigzagScan[i]];
        if (level == 0) {
            ++run;
            continue;
        }
        PutCoefficient(run, level, false);
        run = 0;
    }
    out_.PutBits(0b10, 2);
}

void BlockCoder::PutNonIntraBlock(const int16_t block[64]) {
    int run = 0;
    bool first = true;
    for (int i = 0; i < 64; ++i) {
        const int level = block[kZigzagScan[i]];
        if (level == 0) {
            ++run;
            continue;
        }
        PutCoefficient(run, level, first);
        first = false;
        run = 0;
    }
    out_.PutBits(0b10, 2);
}

void BlockCoder::PutCoefficient(int run, int level, bool first_non_intra) {
    const int magnitude = std::abs(level);
    if (run < 0 || run > 63 || magnitude == 0 || magnitude > (mpeg1_ ? 255 : 2047)) {
        LUMORA_ENCODER_ERROR("AC value out of range (run=" + std::to_string(run) +
                             ", signed_level=" + std::to_string(level) + ")\n");
    }
    const int sign = level < 0 ? 1 : 0;
    if (first_non_intra && run == 0 && magnitude == 1) {
        out_.PutBits(0b10 | sign, 2);
        return;
    }
    const VlcCode code = CoefficientCode(run, magnitude);
    if (code.length == 0) {
        PutEscape(run, level);
        return;
    }
    out_.PutBits(code.bits, code.length);
    out_.PutBits(sign, 1);
}

void BlockCoder::PutEscape(int run, int level) {
    out_.PutBits(0b000001, 6);
    out_.PutBits(run, 6);
    if (!mpeg1_) {
        out_.PutBits(static_cast<uint32_t>(level) & 0xFFF, 12);
        return;
    }
    if (level > 127) out_.PutBits(0, 8);
    if (level < -127) out_.PutBits(0x80, 8);
    out_.PutBits(static_cast<uint32_t>(level) & 0xFF, 8);
}

}  // namespace lumora
