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

/// Encodes the bitmap as an MPEG-2 4:3 interlaced still of its own size (NTSC or PAL), raising
/// the quality from 1 until the file is smaller than size_limit. Returns 0, -1 (illegal size or
/// a failed encoding, text in *error), kStillTooLarge (the quality-31 file stays) or
/// kStillCancelled (no file stays).
int StillEncodeStep(const StillBitmap& bitmap, bool ntsc, const std::string& destination,
                    const ProgressRange& progress, std::string* error,
                    long size_limit = kStillSizeLimit);

}  // namespace lumora
