#pragma once

#include "encoders/video/encoder_context.h"
#include "encoders/video/frame_store.h"

namespace lumora {

/// Converts an RGB picture of the sequence's size into the 4:2:0 source frame.
void ReadFrame(const EncoderContext& context, const RgbPicture& picture, FrameStore& frame);

}  // namespace lumora
