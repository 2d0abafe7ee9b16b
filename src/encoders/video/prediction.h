// Macroblock prediction and the choice between frame and field DCT.
#pragma once

#include <vector>

#include "encoders/video/encoder_context.h"
#include "encoders/video/frame_store.h"
#include "encoders/video/macroblock.h"

namespace lumora {

/// Forms the prediction of every macroblock (128 for intra ones) into the prediction frame.
void Predict(const EncoderContext& context, const FrameStore& old_reference,
             const FrameStore& new_reference, const std::vector<MacroblockInfo>& macroblocks,
             FrameStore& prediction);

/// Chooses frame (0) or field (1) DCT for every macroblock from its prediction error.
void DecideDctType(const EncoderContext& context, int picture_type, const FrameStore& prediction,
                   const FrameStore& current, std::vector<MacroblockInfo>& macroblocks);

}  // namespace lumora
