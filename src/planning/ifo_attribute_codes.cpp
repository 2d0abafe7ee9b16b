/*
 * Translates video and audio settings into the numeric codes of the information files, refusing
 * settings that have no code with a runtime error.
 */
#include "planning/ifo_attribute_codes.h"

#include "runtime/errors.h"

namespace lumora {

namespace {

constexpr int32_t kStandard625 = 1;
constexpr int32_t kStandard525 = 2;
constexpr const char* kIllegalStillAspect = "Illegal Video Still aspect ratio.";

}  // namespace

int32_t StillFormatCode(int32_t videoStandard) {
    if (videoStandard == kStandard625) return 1;
    if (videoStandard == kStandard525) return 0;
    ThrowRuntimeError("Illegal Still Video format.");
}

int32_t StillAspectCode(int32_t aspect, int32_t assetCompliance) {
    switch (aspect) {
        case 1:
        case 7:
        case 11:
            return 0;
        case 2:
            return 3;
        case 0:
            // Setting 0 has a code only under asset compliance 1 or 2; otherwise it breaks out to
            // the error.
            if (assetCompliance == 1 || assetCompliance == 2) return 0;
            break;
        default:
            break;
    }
    ThrowRuntimeError(kIllegalStillAspect);
}

int32_t StillAspectCheck(int32_t setting) {
    if (setting == 0 || setting == 1) return setting;
    ThrowRuntimeError(kIllegalStillAspect);
}

int32_t PictureResolutionCode(int32_t width, int32_t height, int32_t videoStandard,
                              int32_t acceptOther) {
    int32_t full = 0;
    if (videoStandard == kStandard525) {
        full = 480;
    } else if (videoStandard == kStandard625) {
        full = 576;
    } else {
        ThrowRuntimeError("Illegal Video type.");
    }
    // Example: under standard 1, a 704 by 576 picture gives 1 and 352 by 288 gives 3, but 720 by
    // 288 matches nothing and gives 7 or the error.
    if (height == full) {
        if (width == 720) return 0;
        if (width == 704) return 1;
        if (width == 352) return 2;
    } else if (height == full / 2 && width == 352) {
        return 3;
    }
    if (acceptOther != 0) return 7;
    ThrowRuntimeError("Illegal picture resolution.");
}

int32_t LpcmSampleRateCode(uint32_t rate) {
    // The 48 kHz family takes codes 0 to 2 and the 44.1 kHz family takes 8 to 10. Any other rate
    // falls to the no-code value rather than an error.
    switch (rate) {
        case 48000:
            return 0;
        case 96000:
            return 1;
        case 192000:
            return 2;
        case 44100:
            return 8;
        case 88200:
            return 9;
        case 176400:
            return 10;
        default:
            return kNoLpcmCode;
    }
}

int32_t LpcmQuantizationCode(uint16_t bitsPerSample) {
    switch (bitsPerSample) {
        case 16:
            return 0;
        case 20:
            return 1;
        case 24:
            return 2;
        default:
            return kNoLpcmCode;
    }
}

}  // namespace lumora
