#include "navigation/audio_video_codes.h"

#include "planning/ifo_attribute_codes.h"

namespace lumora {

// The audio zone stores the same still-video codes as the video zone's information files; it
// only never accepts an unlisted resolution or an aspect setting of 0.

uint32_t AudioZoneVideoSystemCode(int32_t system) {
    return static_cast<uint32_t>(StillFormatCode(system));
}

uint32_t AudioZoneAspectCode(int32_t aspect) {
    return static_cast<uint32_t>(StillAspectCode(aspect, 0));
}

uint32_t AudioZoneCompressionCode(int32_t compression) {
    return static_cast<uint32_t>(StillAspectCheck(compression));
}

uint32_t AudioZoneResolutionCode(uint32_t width, uint32_t height, int32_t system) {
    return static_cast<uint32_t>(PictureResolutionCode(static_cast<int32_t>(width),
                                                       static_cast<int32_t>(height), system, 0));
}

}  // namespace lumora
