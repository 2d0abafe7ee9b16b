// The scan for the first audio frame, shared by the compressed-audio parsers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "sessions/audio_parsers/audio_parser_codes.h"

namespace lumora {

/// Where the scan found the first frame of a buffer and the start of the frame after it.
struct FirstFrameScan {
    size_t first = 0;
    size_t second = 0;
};

/// The synchronisation scan shared by the compressed-audio parsers: find a sync pattern, accept
/// it when its header validates (trying the next candidate once more when it does not), skip one
/// frame and find the next frame, whose distance is the size of a frame unit.
/// `find(from)` answers the next candidate with its whole header in the buffer; `validate(at)`
/// answers 0 for a good header and then `frame_size()` is known; `find_next(first, from)` finds
/// the following frame; `min_bytes` is the least the buffer must hold beyond a point.
template <class Find, class Validate, class FrameSize, class FindNext>
int ScanFirstFrame(size_t size, size_t min_bytes, Find find, Validate validate,
                   FrameSize frame_size, FindNext find_next, FirstFrameScan* scan) {
    if (size < min_bytes) return kAudioTooShortError;
    std::optional<size_t> at = find(size_t{0});
    if (!at) return kAudioNoSyncError;
    if (int result = validate(*at); result != 0) {
        at = find(*at + 1);
        if (!at) return kAudioNoSyncError;
        if (int again = validate(*at); again != 0) return again;
    }
    const size_t step = static_cast<size_t>(frame_size() > 0 ? frame_size() : 1);
    const size_t next = *at + step;
    if (next > size || size - next < min_bytes) return kAudioTooShortError;
    const std::optional<size_t> second = find_next(*at, next);
    if (!second) return kAudioNoSyncError;
    scan->first = *at;
    scan->second = *second;
    return 0;
}

}  // namespace lumora
