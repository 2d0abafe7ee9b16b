/*
 * Writes the sequence, group and picture headers of an MPEG-1 or MPEG-2 video stream, and the
 * MPEG-2 extensions, through a BitWriter. Each header opens with a byte-aligned 32-bit start code.
 * Values wider than the MPEG-1 fields carry their high bits in the sequence extension.
 * PutPictureHeaders writes only the fields after the picture start code, so PutPictureStartCode
 * goes first.
 */
#include "encoders/video/sequence_headers.h"

#include <cmath>

#include "streams/mpeg/quant_tables.h"
#include "streams/mpeg/start_codes.h"

namespace lumora {
namespace {

void PutStartCode(BitWriter& out, uint32_t code) {
    // Start codes begin on a byte boundary, so pending bits are aligned first.
    out.AlignBits();
    out.PutBits(code, 32);
}

int BitRateValue(const EncoderContext& c) {
    // The rate counts in units of 400 bit/s, rounded up: 1,000,100 bit/s gives 2501.
    return static_cast<int>(std::ceil(c.bit_rate / 400.0));
}

void PutMatrix(BitWriter& out, const std::array<uint8_t, 64>& matrix) {
    // Matrices are held in raster order and written in zigzag order, eight bits per entry.
    for (int i = 0; i < 64; ++i) out.PutBits(matrix[kZigzagScan[i]], 8);
}

}  // namespace

void PutSequenceHeader(BitWriter& out, const EncoderContext& c) {
    PutStartCode(out, start_code::kSequenceHeader);
    out.PutBits(c.mode.horizontal_size, 12);
    out.PutBits(c.mode.vertical_size, 12);
    out.PutBits(c.mode.aspect_ratio_information, 4);
    out.PutBits(c.mode.frame_rate_code, 4);
    // The header field holds 18 bits; the part above them, BitRateValue >> 18, goes in the
    // sequence extension.
    out.PutBits(BitRateValue(c), 18);
    out.PutBits(1, 1);
    out.PutBits(c.vbv_buffer_size, 10);
    out.PutBits(c.constrained_parameters_flag, 1);
    out.PutBits(c.load_intra_matrix, 1);
    if (c.load_intra_matrix) PutMatrix(out, c.intra_matrix);
    out.PutBits(c.load_non_intra_matrix, 1);
    if (c.load_non_intra_matrix) PutMatrix(out, c.non_intra_matrix);
}

void PutSequenceExtension(BitWriter& out, const EncoderContext& c) {
    PutStartCode(out, start_code::kExtension);
    out.PutBits(extension_id::kSequence, 4);
    // Profile goes in the high four bits and level in the low four: profile 4 and level 8 give 72.
    out.PutBits(c.profile * 16 + c.level, 8);
    out.PutBits(c.mode.progressive_sequence, 1);
    out.PutBits(c.chroma_format, 2);
    // These carry bits 12 and 13 of each dimension, above the 12 bits in the sequence header.
    out.PutBits(c.mode.horizontal_size >> 12, 2);
    out.PutBits(c.mode.vertical_size >> 12, 2);
    out.PutBits(BitRateValue(c) >> 18, 12);
    out.PutBits(1, 1);
    out.PutBits(c.vbv_buffer_size >> 10, 8);
    out.PutBits(c.low_delay, 1);
    out.PutBits(0, 2);
    out.PutBits(0, 5);
}

void PutSequenceDisplayExtension(BitWriter& out, const EncoderContext& c) {
    PutStartCode(out, start_code::kExtension);
    out.PutBits(extension_id::kSequenceDisplay, 4);
    out.PutBits(c.mode.video_format, 3);
    out.PutBits(1, 1);
    out.PutBits(c.color_primaries, 8);
    out.PutBits(c.transfer_characteristics, 8);
    out.PutBits(c.matrix_coefficients, 8);
    out.PutBits(c.mode.display_horizontal_size, 14);
    out.PutBits(1, 1);
    out.PutBits(c.mode.display_vertical_size, 14);
}

uint32_t TimeCode(const EncoderContext& c, int frame) {
    // The rate rounds to whole frames per second: 29.97 gives 30.
    const int fps = static_cast<int>(c.frame_rate + 0.5);
    const int t = c.first_time_code + frame;
    const uint32_t pictures = t % fps;
    const int seconds_total = t / fps;
    const uint32_t seconds = seconds_total % 60;
    const uint32_t minutes = (seconds_total / 60) % 60;
    const uint32_t hours = (seconds_total / 3600) % 24;
    // The 25-bit code packs a zero drop flag, 5 bits of hours, 6 of minutes, a marker bit, 6 of
    // seconds and 6 of pictures: at 25 fps, t = 3725 is 0:02:29, picture 0.
    return (hours << 19) | (minutes << 13) | (1u << 12) | (seconds << 6) | pictures;
}

void PutGroupHeader(BitWriter& out, const EncoderContext& c, int frame, bool closed_gop) {
    PutStartCode(out, start_code::kGroup);
    out.PutBits(TimeCode(c, frame), 25);
    out.PutBits(closed_gop, 1);
    out.PutBits(0, 1);
}

void PutPictureHeaders(BitWriter& out, const EncoderContext& c, int picture_type,
                       int temporal_reference, int vbv_delay, const PictureFCodes& f) {
    out.PutBits(temporal_reference, 10);
    out.PutBits(picture_type, 3);
    out.PutBits(vbv_delay, 16);
    if (picture_type == kPictureP || picture_type == kPictureB) {
        out.PutBits(0, 1);
        // MPEG-1 writes the f_code here; MPEG-2 writes 7 and puts the real codes in the picture
        // coding extension.
        out.PutBits(c.mode.mpeg1 ? f.forward_hor : 7, 3);
    }
    if (picture_type == kPictureB) {
        out.PutBits(0, 1);
        out.PutBits(c.mode.mpeg1 ? f.backward_hor : 7, 3);
    }
    out.PutBits(0, 1);
    if (c.mode.mpeg1) return;

    PutStartCode(out, start_code::kExtension);
    out.PutBits(extension_id::kPictureCoding, 4);
    out.PutBits(f.forward_hor, 4);
    out.PutBits(f.forward_vert, 4);
    out.PutBits(f.backward_hor, 4);
    out.PutBits(f.backward_vert, 4);
    out.PutBits(c.intra_dc_precision, 2);
    out.PutBits(3, 2);
    // In a progressive sequence the flag only counts the frame's repeats: without
    // repeat_first_field it must be 0.
    const bool shown_once = c.mode.progressive_sequence && !c.repeat_first_field;
    out.PutBits(shown_once ? 0 : c.top_field_first, 1);
    // These settings are indexed by picture type, so I, P and B pictures may differ.
    out.PutBits(c.frame_pred_frame_dct[picture_type], 1);
    out.PutBits(0, 1);
    out.PutBits(c.q_scale_type[picture_type], 1);
    out.PutBits(c.intra_vlc_format[picture_type], 1);
    out.PutBits(c.alternate_scan[picture_type], 1);
    out.PutBits(c.repeat_first_field, 1);
    // chroma_420_type repeats progressive_frame, which follows in its own field.
    out.PutBits(c.progressive_frame, 1);
    out.PutBits(c.progressive_frame, 1);
    out.PutBits(0, 1);
}

void PutPictureStartCode(BitWriter& out) {
    PutStartCode(out, start_code::kPicture);
}

void PutSequenceEnd(BitWriter& out) {
    PutStartCode(out, start_code::kSequenceEnd);
}

}  // namespace lumora
