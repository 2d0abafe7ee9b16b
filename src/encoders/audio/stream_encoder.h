// The base of the audio stream encoders.
#pragma once

#include <cstdint>
#include <string>

#include "encoders/audio/audio_stream_target.h"
#include "sessions/core/progress_proc.h"

namespace lumora {

/// The base of the audio stream encoders: converts a source file into a stream's raw data.
class StreamEncoder {
  public:
    virtual ~StreamEncoder() = default;
    /// Converts the source into the stream; 0 or a negative code.
    virtual int Encode(AudioStreamTarget& stream, const std::string& source_path,
                       StreamProgressProc progress, void* progress_context) = 0;

  protected:
    /// Passes progress to the caller's function; 0 (go on) without one.
    int ReportProgress(uint64_t done, uint64_t total) const;

    StreamProgressProc progress_ = nullptr;
    void* progress_context_ = nullptr;
};

}  // namespace lumora
