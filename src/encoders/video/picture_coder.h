// Codes one picture: its slices and macroblocks, and its reconstruction.
#pragma once

#include <vector>

#include "encoders/video/encoder_context.h"
#include "encoders/video/frame_store.h"
#include "encoders/video/macroblock.h"
#include "encoders/video/vbv_model.h"
#include "streams/mpeg/bit_writer.h"

namespace lumora {

/// What the sequence decides about one picture before it is coded.
struct PictureSetup {
    int type = kPictureI;
    int temporal_reference = 0;
    PictureFCodes f_codes;
    /// False when nothing reads the picture's reconstruction (no later picture predicts from it
    /// and no statistics are wanted): the reconstruction is then left unwritten.
    bool rebuild = true;
};

/// Codes one frame picture against its prediction and, unless setup.rebuild is false, rebuilds
/// it as the decoder will.
void CodePicture(const EncoderContext& context, const PictureSetup& setup, VbvModel& vbv,
                 const FrameStore& source, const FrameStore& prediction,
                 std::vector<MacroblockInfo>& macroblocks, FrameStore& reconstruction,
                 BitWriter& out);

}  // namespace lumora
