#include "api/script/black_video.h"

#include "streams/mpeg/bit_writer.h"
#include "streams/mpeg/quant_tables.h"

namespace lumora {

namespace {

constexpr uint32_t kPictureStart = 0x100;
constexpr uint32_t kSequenceHeader = 0x1B3;
constexpr uint32_t kExtensionStart = 0x1B5;
constexpr uint32_t kSequenceEnd = 0x1B7;
constexpr uint32_t kGroupStart = 0x1B8;

constexpr int kWidth = 720;
constexpr int kMacroblocksPerRow = kWidth / 16;
// Bit rate in units of 400 bit/s (9 Mbit/s) and the VBV buffer in units of 16 kbit.
constexpr uint32_t kBitRateValue = 22500;
constexpr uint32_t kVbvBufferSize = 112;

// Black is luminance 16; chrominance stays at the predictor's reset value 128, so every
// chrominance block and every luminance block but a slice's first codes a zero difference.
constexpr int kBlackLuma = 16;
constexpr int kDcReset = 128;

void StartCode(BitWriter& out, uint32_t code) {
    out.AlignBits();
    out.PutBits(code, 32);
}

void SequenceHeader(BitWriter& out, bool ntsc) {
    StartCode(out, kSequenceHeader);
    out.PutBits(kWidth, 12);
    out.PutBits(ntsc ? 480 : 576, 12);
    out.PutBits(2, 4);             // aspect ratio 4:3
    out.PutBits(ntsc ? 4 : 3, 4);  // frame rate code
    out.PutBits(kBitRateValue, 18);
    out.PutBits(1, 1);  // marker
    out.PutBits(kVbvBufferSize, 10);
    out.PutBits(0, 1);  // constrained parameters
    out.PutBits(1, 1);  // load intra quantiser matrix, in zigzag order
    for (uint8_t position : kZigzagScan) out.PutBits(kDefaultIntraMatrix[position], 8);
    out.PutBits(0, 1);  // no non-intra matrix
}

void SequenceExtension(BitWriter& out) {
    StartCode(out, kExtensionStart);
    out.PutBits(1, 4);     // sequence extension
    out.PutBits(0x48, 8);  // main profile at main level
    out.PutBits(0, 1);     // progressive_sequence
    out.PutBits(1, 2);     // 4:2:0
    out.PutBits(0, 2 + 2 + 12);
    out.PutBits(1, 1);  // marker
    out.PutBits(0, 8 + 1 + 2 + 5);
}

void SequenceDisplayExtension(BitWriter& out, bool ntsc) {
    StartCode(out, kExtensionStart);
    out.PutBits(2, 4);  // sequence display extension
    out.PutBits(ntsc ? 2 : 1, 3);
    out.PutBits(1, 1);  // colour description follows
    const uint32_t colour = ntsc ? 6 : 5;
    out.PutBits(colour, 8);  // primaries
    out.PutBits(colour, 8);  // transfer characteristics
    out.PutBits(colour, 8);  // matrix coefficients
    out.PutBits(kWidth, 14);
    out.PutBits(1, 1);
    out.PutBits(ntsc ? 480 : 576, 14);
}

void GroupHeader(BitWriter& out) {
    StartCode(out, kGroupStart);
    out.PutBits(0, 1 + 5 + 6);  // time code 0
    out.PutBits(1, 1);
    out.PutBits(0, 6 + 6);
    out.PutBits(1, 1);  // closed GOP
    out.PutBits(0, 1);
}

void PictureHeaders(BitWriter& out) {
    StartCode(out, kPictureStart);
    out.PutBits(0, 10);       // temporal reference
    out.PutBits(1, 3);        // intra coded
    out.PutBits(0xFFFF, 16);  // vbv_delay
    out.PutBits(0, 1);
    StartCode(out, kExtensionStart);
    out.PutBits(8, 4);  // picture coding extension
    out.PutBits(0xFFFF, 16);
    out.PutBits(0, 2);  // intra_dc_precision 8 bits
    out.PutBits(3, 2);  // frame picture
    out.PutBits(1, 1);  // top_field_first
    out.PutBits(1, 1);  // frame_pred_frame_dct
    out.PutBits(0, 1 + 1 + 1 + 1 + 1);
    out.PutBits(1, 1);  // chroma_420_type
    out.PutBits(1, 1);  // progressive_frame
    out.PutBits(0, 1);
}

void Slice(BitWriter& out, uint32_t row) {
    StartCode(out, kPictureStart + row + 1);
    out.PutBits(8, 5);  // quantiser_scale_code
    out.PutBits(0, 1);
    for (int mb = 0; mb < kMacroblocksPerRow; ++mb) {
        out.PutBits(1, 1);  // address increment 1
        out.PutBits(1, 1);  // intra, no quantiser change
        for (int block = 0; block < 4; ++block) {
            if (mb == 0 && block == 0) {
                // dct_dc_size_luminance 7 ('111110'), then the difference -112 in 7 bits.
                const int difference = kBlackLuma - kDcReset;
                out.PutBits(0x3E, 6);
                out.PutBits(static_cast<uint32_t>(difference + 127), 7);
            } else {
                out.PutBits(0x4, 3);  // dct_dc_size_luminance 0
            }
            out.PutBits(0x2, 2);  // end of block
        }
        for (int block = 0; block < 2; ++block) {
            out.PutBits(0x0, 2);  // dct_dc_size_chrominance 0
            out.PutBits(0x2, 2);
        }
    }
}

}  // namespace

std::vector<uint8_t> MakeBlackVideo(bool ntsc) {
    BitWriter out;
    SequenceHeader(out, ntsc);
    SequenceExtension(out);
    SequenceDisplayExtension(out, ntsc);
    GroupHeader(out);
    PictureHeaders(out);
    const uint32_t rows = (ntsc ? 480 : 576) / 16;
    for (uint32_t row = 0; row < rows; ++row) Slice(out, row);
    StartCode(out, kSequenceEnd);
    out.AlignBits();
    return std::move(out).Release();
}

}  // namespace lumora
