/*
 * Finds the lowest quality code whose still fits a size limit. It encodes with one M2VFrameEncoder
 * at codes 1 to 31 in turn and reads the file size back with stat after each try. Cancellation is
 * checked before each try.
 */
#include "encoders/still/still_encode_step.h"

#include <sys/stat.h>
#include <unistd.h>

#include "encoders/still/m2v_frame_encoder.h"

namespace lumora {
namespace {

long FileSize(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? static_cast<long>(info.st_size) : -1;
}

int Fail(int code, const std::string& text, std::string* error) {
    if (error) *error = text;
    return code;
}

}  // namespace

int StillEncodeStep(const StillBitmap& bitmap, const StillMode& mode,
                    const std::string& destination, const ProgressRange& progress,
                    std::string* error, long size_limit) {
    M2VFrameEncoder encoder;
    if (encoder.SetMode(mode.ntsc, mode.mpeg2, bitmap.Width(), bitmap.Height(), mode.wide,
                        mode.progressive) != 0) {
        return Fail(-1, encoder.LastError(), error);
    }
    encoder.SetDestination(destination);
    for (int quality = 1; quality <= 31; ++quality) {
        if (progress.IsCancelled()) {
            ::unlink(destination.c_str());
            return Fail(kStillCancelled, "Still encoding cancelled.", error);
        }
        // Progress moves by one 31st per try: code 1 maps 0, code 31 maps 30/31, and a fit maps
        // 1.0.
        progress.Map((quality - 1) / 31.0);
        encoder.SetQuality(static_cast<int8_t>(quality));
        // A failed Encode has already unlinked the destination.
        if (encoder.Encode(bitmap) != 0) return Fail(-1, encoder.LastError(), error);
        const long size = FileSize(destination);
        if (size < 0) return Fail(-1, "The encoded still cannot be read back.", error);
        // The limit is exclusive: a file of exactly size_limit bytes moves on to the next code.
        if (size < size_limit) {
            progress.Map(1.0);
            return 0;
        }
    }
    // A stream over the limit is of no use to a menu: nothing is left to be mistaken for one.
    ::unlink(destination.c_str());
    return Fail(kStillTooLarge, "The still is too large even at the lowest quality.", error);
}

int StillEncodeStep(const StillBitmap& bitmap, bool ntsc, const std::string& destination,
                    const ProgressRange& progress, std::string* error, long size_limit) {
    StillMode mode;
    // The other fields keep StillMode's defaults: MPEG-2, not wide, interlaced.
    mode.ntsc = ntsc;
    return StillEncodeStep(bitmap, mode, destination, progress, error, size_limit);
}

}  // namespace lumora
