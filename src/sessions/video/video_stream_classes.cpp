/*
 * Registers MPEGVideoStreamAVTree under the MPEG video AVTree session type and MPEGStillStream
 * under the MPEG still stream type, through RegisterStreamClass.
 */
#include "sessions/video/video_stream_classes.h"

#include "sessions/core/stream_classes.h"
#include "sessions/core/stream_types.h"
#include "sessions/video/mpeg_still_stream.h"
#include "sessions/video/mpeg_video_stream.h"

namespace lumora {

void RegisterVideoStreamClasses() {
    RegisterStreamClass(kMPEGVideoAVTreeSessionType, StreamClassOf<MPEGVideoStreamAVTree>());
    RegisterStreamClass(eMPEGStillStream, StreamClassOf<MPEGStillStream>());
}

}  // namespace lumora
