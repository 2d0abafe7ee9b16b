// Stream slot numbers of the navigation builder and planning.
#pragma once

#include <cstdint>

namespace lumora {

/// The slot of the stream with a 1-based index: 0 for video and stills (eMPEGVideoStream,
/// eMPEGStillStream); for subpictures (eSPUStream, kSubTitleSPUSessionType) (index - 1) x stride,
/// plus the offset when it is 1 or 2 (one per display variant); index - 1 for every other type.
int32_t ComputeSlotNumber(int32_t streamType, int32_t stride, int32_t index, int32_t offset);

}  // namespace lumora
