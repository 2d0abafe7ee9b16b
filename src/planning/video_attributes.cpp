/*
 * Maps a domain's video format to its field period in ticks, raising an error otherwise.
 */
#include "planning/video_attributes.h"

#include "runtime/errors.h"

namespace lumora {

int64_t VideoFieldPeriod(const VideoAttributes& attributes) {
    if (attributes.VideoFormat() == 1) return 540000;
    if (attributes.VideoFormat() == 2) return 450450;
    ThrowError("Video format not supported on DVD.");
}

}  // namespace lumora
