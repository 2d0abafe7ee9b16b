#include "records/stream_slots.h"

#include "streams/stream_type_codes.h"

namespace lumora {

int32_t ComputeSlotNumber(int32_t streamType, int32_t stride, int32_t index, int32_t offset) {
    // Worked in 64 bits: the product of two script values may not fit 32, and wraps as the
    // 32-bit result always has.
    switch (streamType) {
        case eMPEGVideoStream:
        case eMPEGStillStream:
            return 0;
        case eSPUStream:
        case kSubTitleSPUSessionType: {
            int64_t slot = (static_cast<int64_t>(index) - 1) * stride;
            if (offset == 1 || offset == 2) slot += offset;
            return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(slot)));
        }
        default:
            return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(index) - 1));
    }
}

}  // namespace lumora
