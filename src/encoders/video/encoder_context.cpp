/*
 * Builds the encoder's settings from a sequence mode and a quality, deriving the frame rate,
 * stream defaults and coded sizes in whole macroblocks, and checks a finished context range by
 * range. SetEncoderDefaults checks nothing: an unknown frame_rate_code gives a frame rate of 0
 * there and is rejected only by CheckEncoderParameters. CheckEncoderParameters throws the core's
 * failure at the first range that fails.
 */
#include "encoders/video/encoder_context.h"

#include "encoders/video/encoder_error.h"
#include "streams/mpeg/quant_tables.h"

namespace lumora {

// Index 0 only pads the table so that a code indexes it directly; codes outside 1 to 8 return 0
// and never read past the table.
double FrameRateOfCode(int frame_rate_code) {
    static constexpr double kRates[9] = {0.0,  24000.0 / 1001.0, 24.0, 25.0, 30000.0 / 1001.0, 30.0,
                                         50.0, 60000.0 / 1001.0, 60.0};
    return (frame_rate_code >= 1 && frame_rate_code <= 8) ? kRates[frame_rate_code] : 0.0;
}

EncoderContext SetEncoderDefaults(const SequenceMode& mode, int quality) {
    EncoderContext c;
    c.mode = mode;
    c.quality = quality;
    c.frame_rate = FrameRateOfCode(mode.frame_rate_code);
    c.bit_rate = mode.mpeg1 ? 5000000.0 : 9000000.0;
    // 1023 is the largest value CheckEncoderParameters accepts for MPEG-1.
    c.vbv_buffer_size = mode.mpeg1 ? 1023 : 112;
    if (mode.mpeg1) {
        // MPEG-1 has neither field prediction nor a non-linear quantiser.
        c.frame_pred_frame_dct = {0, 1, 1, 1};
        c.q_scale_type = {0, 0, 0, 0};
    }
    // Two entries, each a default MotionData with f_codes and search windows of 1; the checks
    // below test backward fields only from index 1 on.
    c.motion.resize(2);
    c.intra_matrix = kDefaultIntraMatrix;
    c.non_intra_matrix.fill(16);

    // Coded sizes round up to whole macroblocks: a width of 721 gives (721 + 15) / 16 = 46
    // macroblocks, a coded width of 736.
    c.mb_width = (mode.horizontal_size + 15) / 16;
    // Interlaced MPEG-2 gets an even count of macroblock rows, so each field of height / 2 rows is
    // a multiple of 8 rows: 486 rows give 31 macroblock rows (496) when progressive but 2 * 16 =
    // 32 (512) when interlaced.
    c.mb_height = (mode.progressive_sequence || mode.mpeg1) ? (mode.vertical_size + 15) / 16
                                                            : 2 * ((mode.vertical_size + 31) / 32);
    c.width = 16 * c.mb_width;
    c.height = 16 * c.mb_height;
    // Exact halves, since width and height are multiples of 16; 4:2:0 halves chroma both ways.
    c.chroma_width = c.width / 2;
    c.chroma_height = c.height / 2;
    return c;
}

namespace {

bool LegalColourCode(int code) {
    return code == 1 || code == 2 || (code >= 4 && code <= 7);
}

// The failure carries this line's file and line for every check, so only the message tells the
// checks apart.
void Require(bool condition, const char* message) {
    if (!condition) LUMORA_ENCODER_ERROR(message);
}

}  // namespace

void CheckEncoderParameters(const EncoderContext& c) {
    const SequenceMode& m = c.mode;
    Require(m.horizontal_size >= 1 && m.horizontal_size <= 16383,
            "horizontal_size must be between 1 and 16383");
    Require(!m.mpeg1 || m.horizontal_size <= 4095,
            "horizontal_size must be less than 4096 (MPEG-1)");
    // Within the range above this excludes exactly 4096, 8192 and 12288.
    Require(m.horizontal_size % 4096 != 0, "horizontal_size must not be a multiple of 4096");
    Require(m.horizontal_size % 2 == 0, "horizontal_size must be a even (4:2:0 / 4:2:2)");
    Require(m.vertical_size >= 1 && m.vertical_size <= 16383,
            "vertical_size must be between 1 and 16383");
    Require(!m.mpeg1 || m.vertical_size <= 4095, "vertical size must be less than 4096 (MPEG-1)");
    Require(m.vertical_size % 4096 != 0, "vertical_size must not be a multiple of 4096");
    Require(m.vertical_size % 2 == 0, "vertical_size must be a even (4:2:0)");
    if (m.mpeg1) {
        Require(m.aspect_ratio_information >= 1 && m.aspect_ratio_information <= 14,
                "pel_aspect_ratio must be between 1 and 14 (MPEG-1)");
    } else {
        Require(m.aspect_ratio_information >= 1 && m.aspect_ratio_information <= 4,
                "aspect_ratio_information must be 1, 2, 3 or 4");
    }
    Require(m.frame_rate_code >= 1 && m.frame_rate_code <= 8,
            "frame_rate code must be between 1 and 8");
    Require(c.bit_rate > 0.0, "bit_rate must be positive");
    // (2^30 - 1) * 400 bit/s, about 429.5 Gbit/s; the MPEG-1 bound below is (2^18 - 1) * 400 =
    // 104857200.
    Require(c.bit_rate <= ((1 << 30) - 1) * 400.0, "bit_rate must be less than 429 Gbit/s");
    Require(!m.mpeg1 || c.bit_rate <= 104857200.0,
            "bit_rate must be less than 104 Mbit/s (MPEG-1)");
    Require(c.vbv_buffer_size >= 1 && c.vbv_buffer_size <= 262143,
            "vbv_buffer_size must be in range 1..(2^18-1)");
    Require(!m.mpeg1 || c.vbv_buffer_size <= 1023,
            "vbv_buffer_size must be less than 1024 (MPEG-1)");
    Require(c.chroma_format >= 1 && c.chroma_format <= 3, "chroma_format must be in range 1...3");
    Require(m.video_format >= 0 && m.video_format <= 4, "video_format must be in range 0...4");
    Require(LegalColourCode(c.color_primaries), "color_primaries must be in range 1...2 or 4...7");
    Require(LegalColourCode(c.transfer_characteristics),
            "transfer_characteristics must be in range 1...2 or 4...7");
    Require(LegalColourCode(c.matrix_coefficients),
            "matrix_coefficients must be in range 1...2 or 4...7");
    Require(m.display_horizontal_size >= 0 && m.display_horizontal_size <= 16383,
            "display_horizontal_size must be in range 0...16383");
    Require(m.display_vertical_size >= 0 && m.display_vertical_size <= 16383,
            "display_vertical_size must be in range 0...16383");
    Require(c.intra_dc_precision >= 0 && c.intra_dc_precision <= 3,
            "intra_dc_precision must be in range 0...3");
    // Entry 0 has only its forward f_codes and window checked; every later entry is checked in
    // both directions, each window once per f_code.
    for (size_t i = 0; i < c.motion.size(); ++i) {
        const MotionData& d = c.motion[i];
        const auto check = [&](int f_code, int window_x, int window_y) {
            Require(f_code >= 1 && f_code <= 9, "f_code must be between 1 and 9");
            Require(!m.mpeg1 || f_code <= 7, "f_code must be le less than 8");
            Require(window_x >= 1 && window_y >= 1, "search window must be positive");
        };
        check(d.forward_hor_f_code, d.forward_window_x, d.forward_window_y);
        check(d.forward_vert_f_code, d.forward_window_x, d.forward_window_y);
        if (i > 0) {
            check(d.backward_hor_f_code, d.backward_window_x, d.backward_window_y);
            check(d.backward_vert_f_code, d.backward_window_x, d.backward_window_y);
        }
    }
    // Only picture types 1 to 3 are checked; index 0 of these arrays is never looked at.
    for (int type = 1; type <= 3; ++type) {
        Require(c.intra_vlc_format[type] == 0 || c.intra_vlc_format[type] == 1,
                "intra_vlc_format must be 0 or 1");
        Require(c.alternate_scan[type] == 0 || c.alternate_scan[type] == 1,
                "alternate_scan must be 0 or 1");
    }
    // Runs after the 1 to 3 range check, so a value outside that range reports the range message
    // and only 2 or 3 reach this one.
    Require(c.chroma_format == 1, "chroma_format must be 1 (4:2:0)");
    Require(c.quality >= 1 && c.quality <= 31, "Illegal quality setting.");
}

}  // namespace lumora
