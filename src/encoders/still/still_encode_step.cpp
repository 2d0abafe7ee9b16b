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

int StillEncodeStep(const StillBitmap& bitmap, bool ntsc, const std::string& destination,
                    const ProgressRange& progress, std::string* error, long size_limit) {
    M2VFrameEncoder encoder;
    if (encoder.SetMode(ntsc ? 1 : 0, 1, bitmap.Width(), bitmap.Height(), 0, 0) != 0) {
        return Fail(-1, encoder.LastError(), error);
    }
    encoder.SetDestination(destination);
    for (int quality = 1; quality <= 31; ++quality) {
        if (progress.IsCancelled()) {
            ::unlink(destination.c_str());
            return Fail(kStillCancelled, "Still encoding cancelled.", error);
        }
        progress.Map((quality - 1) / 31.0);
        encoder.SetQuality(static_cast<int8_t>(quality));
        if (encoder.Encode(bitmap) != 0) return Fail(-1, encoder.LastError(), error);
        if (FileSize(destination) < size_limit) {
            progress.Map(1.0);
            return 0;
        }
    }
    return Fail(kStillTooLarge, "The still is too large even at the lowest quality.", error);
}

}  // namespace lumora
