// The motion search and the choice of each macroblock's coding mode.
#pragma once

#include <vector>

#include "encoders/video/encoder_context.h"
#include "encoders/video/frame_store.h"
#include "encoders/video/macroblock.h"

namespace lumora {

/// The pictures a frame picture is predicted from: source frames are searched, reconstructed
/// ones refine to half samples and predict.
struct ReferencePictures {
    const FrameStore* old_source;
    const FrameStore* new_source;
    const FrameStore* old_reference;
    const FrameStore* new_reference;
};

/// Chooses the coding mode, motion type, vectors and field selections of every macroblock.
void EstimateMotion(const EncoderContext& context, int picture_type, const MotionData& windows,
                    const ReferencePictures& references, const FrameStore& current,
                    std::vector<MacroblockInfo>& macroblocks);

}  // namespace lumora
