// The stream type codes stored in session and stream files, shared by every layer that sorts
// streams by kind.
#pragma once

#include <cstdint>

namespace lumora {

/// Stream type codes, as stored in session and stream files and reported by streams.
enum StreamTypeCode : int32_t {
    eUnknownStream = 0,
    eMPEGVideoStream = 1,
    ePCMAudioStream = 2,
    eAC3AudioStream = 3,
    eMPEGAudioStream = 4,
    eSPUStream = 5,
    eHLIStream = 6,
    eMPEGStillStream = 7,
    eDTSAudioStream = 10,
};

/// The session type of subtitle subpictures (the stream reports eSPUStream).
inline constexpr int32_t kSubTitleSPUSessionType = 8;
/// The session type of MPEG video kept in header containers (the stream reports eMPEGVideoStream).
inline constexpr int32_t kMPEGVideoAVTreeSessionType = 9;

}  // namespace lumora
