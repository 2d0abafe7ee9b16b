/*
 * Maps the imaging error codes to fixed English texts and throws them with an optional detail.
 * ThrowImagingError starts from ImagingErrorText, so an unknown code gives only the detail, with
 * no ": " in front. kRomFolderMissing with the detail "X" gives "Rom Data folder does not exist:
 * X".
 */
#include "imaging/imaging_errors.h"

#include "runtime/errors.h"

namespace lumora::imaging {

std::string_view ImagingErrorText(int32_t code) {
    switch (code) {
        case kUserCancel:
            return "User cancel";
        case kInternalSoftwareError:
            return "Internal Software Error";
        case kNoFilesInImage:
            return "Cannot build a disc image with no files in it";
        case kUnexpectedFiles:
            return "Unexpected files were found in the AUDIO_TS or VIDEO_TS directory.";
        case kInvalidStream:
            return "Invalid Stream";
        case kFitsSingleLayer:
            return "Target Volume will fit on a Single Layer";
        case kLayerBreakNotSet:
            return "Layer Break has not been properly set during Formatting";
        case kRomFolderMissing:
            return "Rom Data folder does not exist";
        case kBadSectorSize:
            return "Bad sector size";
        // Any code not listed gives an empty view.
        default:
            return {};
    }
}

void ThrowImagingError(int32_t code, std::string_view detail) {
    std::string text(ImagingErrorText(code));
    if (!detail.empty()) {
        text += text.empty() ? "" : ": ";
        text += detail;
    }
    ThrowDVDErrMsg(code, text);
}

}  // namespace lumora::imaging
