// Encodes a menu still, raising the quality step until the stream fits the size limit.
#pragma once

#include <string>

#include "encoders/still/still_bitmap.h"
#include "runtime/progress.h"

namespace lumora {

/// The largest still stream a menu takes, exclusive.
inline constexpr long kStillSizeLimit = 229376;
/// Failure code when even quality 31 gives a stream of kStillSizeLimit bytes or more.
inline constexpr int kStillTooLarge = -19022;
/// Result when the caller asked the encoding to stop.
inline constexpr int kStillCancelled = -2;

/// The video mode of a still, in the flags M2VFrameEncoder::SetMode takes.
struct StillMode {
    bool ntsc = true;
    bool mpeg2 = true;
    bool wide = false;
    bool progressive = false;
};

/// Encodes the bitmap as a still of its own size in the mode, raising the quality from 1 and
/// stopping at the first whose file is smaller than size_limit. Returns 0, -1 (illegal mode or
/// size, or a failed encoding, text in *error), kStillTooLarge or kStillCancelled; on every
/// result but 0 no file is left at the destination.
int StillEncodeStep(const StillBitmap& bitmap, const StillMode& mode,
                    const std::string& destination, const ProgressRange& progress,
                    std::string* error, long size_limit = kStillSizeLimit);

/// The same for an MPEG-2 4:3 interlaced still, NTSC or PAL.
int StillEncodeStep(const StillBitmap& bitmap, bool ntsc, const std::string& destination,
                    const ProgressRange& progress, std::string* error,
                    long size_limit = kStillSizeLimit);

}  // namespace lumora
