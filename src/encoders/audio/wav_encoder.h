// The WAV stream encoder: a WAV file into a session stream's linear PCM.
#pragma once

#include "encoders/audio/stream_encoder.h"

namespace lumora {

/// Converts a 48 kHz WAV file (16-bit mono or stereo, 24-bit stereo) into DVD linear PCM.
class WAVEncoder : public StreamEncoder {
  public:
    /// 0, or the code of the failure; the raw file is removed and unrecorded on any failure,
    /// kEncoderCancelled included.
    int Encode(AudioStreamTarget& stream, const std::string& source_path,
               StreamProgressProc progress, void* progress_context) override;
};

}  // namespace lumora
