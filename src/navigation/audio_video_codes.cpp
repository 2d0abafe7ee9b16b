#include "navigation/audio_video_codes.h"

#include "runtime/errors.h"

namespace lumora {

uint32_t AudioZoneVideoSystemCode(int32_t system) {
    if (system == 2) return 0;
    if (system == 1) return 1;
    ThrowError("Illegal Still Video format.");
}

uint32_t AudioZoneAspectCode(int32_t aspect) {
    if (aspect == 1 || aspect == 7 || aspect == 11) return 0;
    if (aspect == 2) return 3;
    ThrowError("Illegal Video Still aspect ratio.");
}

uint32_t AudioZoneCompressionCode(int32_t compression) {
    if (compression != 0 && compression != 1) ThrowError("Illegal Video Still aspect ratio.");
    return static_cast<uint32_t>(compression);
}

uint32_t AudioZoneResolutionCode(uint32_t width, uint32_t height, int32_t system) {
    uint32_t full = 0;
    if (system == 2) {
        full = 480;
    } else if (system == 1) {
        full = 576;
    } else {
        ThrowError("Illegal Video type.");
    }
    if (height == full) {
        if (width == 720) return 0;
        if (width == 704) return 1;
        if (width == 352) return 2;
    } else if (height == full / 2 && width == 352) {
        return 3;
    }
    ThrowError("Illegal picture resolution.");
}

}  // namespace lumora
