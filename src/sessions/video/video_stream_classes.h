// Makes the MPEG video and still stream classes known to sessions.
#pragma once

namespace lumora {

/// Registers MPEGVideoStreamAVTree for session type 9 and MPEGStillStream for type 7.
void RegisterVideoStreamClasses();

}  // namespace lumora
