/*
 * Tracks a decoder's timeline in 90 kHz ticks to give each picture its vbv_delay: the decoding
 * time accumulated so far, minus the time the picture's preceding bits take to arrive at the bit
 * rate.
 */
#include "encoders/video/vbv_model.h"

#include <cmath>

#include "encoders/video/macroblock.h"

namespace lumora {

int VbvModel::NextDelay(int picture_type, int64_t bit_count) {
    const EncoderContext& c = context_;
    const double f = c.frame_rate;
    double frame_delay;
    // The frame delay is in 90 kHz ticks. At 25 frames per second, a progressive frame gives 3600.
    // An interlaced frame with repeat_first_field gives 3 * 90000 / 50 = 5400.
    if (c.mode.progressive_sequence) {
        frame_delay =
            c.repeat_first_field ? (c.top_field_first ? 3.0 : 2.0) * 90000.0 / f : 90000.0 / f;
    } else {
        frame_delay = (c.repeat_first_field ? 3.0 : 2.0) * 90000.0 / (2.0 * f);
    }
    double picture_delay;
    // The first picture waits until 7/8 of the buffer is filled; vbv_buffer_size counts 16384-bit
    // units. After that, a B picture advances time by its own delay. A reference picture advances
    // by the delay held from the previous reference, and then holds its own.
    if (first_) {
        const int64_t filled = static_cast<int64_t>(c.vbv_buffer_size) * 16384 * 7 / 8;
        picture_delay = static_cast<double>(filled) * 90000.0 / c.bit_rate;
        held_delay_ = frame_delay;
        first_ = false;
    } else if (picture_type == kPictureB) {
        picture_delay = frame_delay;
    } else {
        picture_delay = held_delay_;
        held_delay_ = frame_delay;
    }
    decoding_time_ += picture_delay;
    const double delay = decoding_time_ - static_cast<double>(bit_count) * 90000.0 / c.bit_rate;
    // Clamped to the 0..65535 range of the 16-bit field.
    if (delay < 0.0) return 0;
    if (delay > 65535.0) return 65535;
    return static_cast<int>(delay);
}

}  // namespace lumora
