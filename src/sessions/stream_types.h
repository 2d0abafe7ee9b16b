// The stream type codes of sessions and streams.
#pragma once

#include <cstdint>
#include <iosfwd>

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

/// Writes the enumerator name of a code; 8, 9 and unknown codes write nothing.
std::ostream& operator<<(std::ostream& out, StreamTypeCode code);

/// The stream type a session import type creates; 0 when the import type creates nothing.
int32_t StreamTypeOfImport(int32_t importType);

}  // namespace lumora
