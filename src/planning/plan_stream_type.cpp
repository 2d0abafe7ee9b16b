/*
 * Maps each session stream type to the plan's stream kind with one switch. Stills share the video
 * kind, both subpicture session types share SPU, and the highlight stream becomes NAV.
 */
#include "planning/plan_stream_type.h"

#include "sessions/core/stream_types.h"

namespace lumora {

PlanStreamType SessionToPlanStreamType(int32_t session_type) {
    switch (session_type) {
        case eMPEGVideoStream:
        case eMPEGStillStream:
            return AUList::StreamType::kVideo;
        case ePCMAudioStream:
            return AUList::StreamType::kPCM;
        case eAC3AudioStream:
            return AUList::StreamType::kAC3;
        case eMPEGAudioStream:
            return AUList::StreamType::kMPA;
        case eSPUStream:
        case kSubTitleSPUSessionType:
            return AUList::StreamType::kSPU;
        case eHLIStream:
            return AUList::StreamType::kNAV;
        case eDTSAudioStream:
            return AUList::StreamType::kDTS;
        // Unlisted types give kNone instead of raising, so an unknown type is not an error here.
        default:
            return AUList::StreamType::kNone;
    }
}

}  // namespace lumora
