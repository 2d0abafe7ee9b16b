/*
 * Turns stream type codes into their enumerator names for output, and maps session import type
 * numbers to the stream type code that the import creates.
 */
#include "sessions/core/stream_types.h"

#include <ostream>

namespace lumora {

// A code that no case matches falls out of the switch and leaves the stream untouched.
std::ostream& operator<<(std::ostream& out, StreamTypeCode code) {
    switch (code) {
        case eUnknownStream:
            return out << "eUnknownStream";
        case eMPEGVideoStream:
            return out << "eMPEGVideoStream";
        case ePCMAudioStream:
            return out << "ePCMAudioStream";
        case eAC3AudioStream:
            return out << "eAC3AudioStream";
        case eMPEGAudioStream:
            return out << "eMPEGAudioStream";
        case eSPUStream:
            return out << "eSPUStream";
        case eHLIStream:
            return out << "eHLIStream";
        case eMPEGStillStream:
            return out << "eMPEGStillStream";
        case eDTSAudioStream:
            return out << "eDTSAudioStream";
    }
    return out;
}

// Import type 2 answers the session type kMPEGVideoAVTreeSessionType rather than a stream
// enumerator. Types 7 and 10 both give PCM audio, 8 and 9 give stills, and any other number gives
// 0.
int32_t StreamTypeOfImport(int32_t importType) {
    switch (importType) {
        case 2:
            return kMPEGVideoAVTreeSessionType;
        case 3:
            return eMPEGAudioStream;
        case 4:
            return eAC3AudioStream;
        case 7:
            return ePCMAudioStream;
        case 8:
        case 9:
            return eMPEGStillStream;
        case 10:
            return ePCMAudioStream;
        case 11:
            return eDTSAudioStream;
        default:
            return 0;
    }
}

}  // namespace lumora
