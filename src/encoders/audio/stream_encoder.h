#pragma once

#include <cstdint>
#include <string>

#include "encoders/audio/audio_stream_target.h"

namespace lumora {

/// Progress of an audio encoder: (amount done, amount in all, context); nonzero asks it to stop.
using EncoderProgressFunction = int (*)(uint32_t done, uint32_t total, void* context);

/// The base of the audio stream encoders: converts a source file into a stream's raw data.
class StreamEncoder {
  public:
    virtual ~StreamEncoder() = default;
    /// Converts the source into the stream; 0 or a negative code.
    virtual int Encode(AudioStreamTarget& stream, const std::string& source_path,
                       EncoderProgressFunction progress, void* progress_context) = 0;

  protected:
    /// Passes progress to the caller's function; 0 (go on) without one.
    int ReportProgress(uint64_t done, uint64_t total) const;

    EncoderProgressFunction progress_ = nullptr;
    void* progress_context_ = nullptr;
};

}  // namespace lumora
