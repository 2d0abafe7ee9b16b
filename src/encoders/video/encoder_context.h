// The video encoder's settings: sequence mode, motion data and the derived context.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace lumora {

/// Search windows and f_codes of one position in the cycle of M pictures.
struct MotionData {
    int forward_hor_f_code = 1;
    int forward_vert_f_code = 1;
    int forward_window_x = 1;
    int forward_window_y = 1;
    int backward_hor_f_code = 1;
    int backward_vert_f_code = 1;
    int backward_window_x = 1;
    int backward_window_y = 1;
};

/// The sequence-level choices a caller makes: the video mode of the still encoder.
struct SequenceMode {
    int horizontal_size = 720;
    int vertical_size = 480;
    int aspect_ratio_information = 2;
    int frame_rate_code = 4;
    int video_format = 2;
    int display_horizontal_size = 720;
    int display_vertical_size = 480;
    bool progressive_sequence = false;
    bool mpeg1 = false;
};

/// Every parameter of one encoding with its derived sizes (frame pictures, 4:2:0 only).
struct EncoderContext {
    int frame_count = 1;
    int first_frame = 0;
    int first_time_code = 0;
    int N = 6;
    int M = 2;

    SequenceMode mode;
    double frame_rate = 30000.0 / 1001.0;
    double bit_rate = 9000000.0;
    int vbv_buffer_size = 112;
    int low_delay = 0;
    int constrained_parameters_flag = 0;
    int profile = 4;
    int level = 8;
    int chroma_format = 1;
    int color_primaries = 6;
    int transfer_characteristics = 6;
    int matrix_coefficients = 6;
    int intra_dc_precision = 0;
    int top_field_first = 1;
    std::array<int, 4> frame_pred_frame_dct{0, 1, 0, 0};  ///< indexed by picture type 1 to 3
    std::array<int, 4> q_scale_type{0, 0, 1, 1};
    std::array<int, 4> intra_vlc_format{0, 0, 0, 0};
    std::array<int, 4> alternate_scan{0, 0, 0, 0};
    int repeat_first_field = 0;
    int progressive_frame = 1;
    std::vector<MotionData> motion;
    std::array<uint8_t, 64> intra_matrix{};
    std::array<uint8_t, 64> non_intra_matrix{};
    bool load_intra_matrix = true;
    bool load_non_intra_matrix = false;
    int quality = 1;  ///< the fixed quantiser_scale_code, 1 to 31

    int mb_width = 0;
    int mb_height = 0;
    int width = 0;
    int height = 0;
    int chroma_width = 0;
    int chroma_height = 0;
};

/// The frame rate of frame_rate_code 1 to 8.
double FrameRateOfCode(int frame_rate_code);

/// The defaults of a still encoding for the mode and quality, derived sizes included.
EncoderContext SetEncoderDefaults(const SequenceMode& mode, int quality);

/// The range checks of the parameters; raises the core's failure on the first that fails.
void CheckEncoderParameters(const EncoderContext& context);

}  // namespace lumora
