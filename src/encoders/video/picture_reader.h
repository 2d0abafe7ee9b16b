// Reads an input picture into a 4:2:0 frame store.
#pragma once

#include <cstdint>
#include <vector>

#include "encoders/video/encoder_context.h"
#include "encoders/video/frame_store.h"

namespace lumora {

/// The picture reader's working planes: full-resolution Cb and Cr, and each halved across.
/// Kept from one picture to the next (and by a still encoder from one still to the next), so
/// that reading a picture takes no fresh memory from the system.
struct ReaderPlanes {
    std::vector<uint8_t> full_cb, full_cr;
    std::vector<uint8_t> half_width;
    std::vector<float> even, odd;
};

/// Converts an RGB picture of the sequence's size into the 4:2:0 source frame.
void ReadFrame(const EncoderContext& context, const RgbPicture& picture, FrameStore& frame,
               ReaderPlanes& planes);

}  // namespace lumora
