// Debug statistics of a coded picture.
#pragma once

#include <cstdint>
#include <vector>

#include "encoders/video/encoder_context.h"
#include "encoders/video/frame_store.h"
#include "encoders/video/macroblock.h"

namespace lumora {

/// Writes the noise and macroblock statistics of a coded picture to the debug output.
void ReportPictureStatistics(const EncoderContext& context, int coding_number, int display_number,
                             int picture_type, const FrameStore& source,
                             const FrameStore& reconstruction,
                             const std::vector<MacroblockInfo>& macroblocks, int64_t bits);

}  // namespace lumora
