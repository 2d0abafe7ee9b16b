// The session PCM stream as the audio encoders see it.
#pragma once

#include <cstdint>
#include <string>

namespace lumora {

/// What the audio encoders need of a session's PCM stream: where its raw data file goes and how
/// to record that file and the audio format in it. Each operation returns 0 or a negative code.
class AudioStreamTarget {
  public:
    virtual ~AudioStreamTarget() = default;
    /// The path of the stream's raw data file; empty when none.
    virtual std::string GetRawFilePath() = 0;
    /// Records the raw data file; an empty path removes the record.
    virtual int SetRawFile(const std::string& path) = 0;
    /// Sets the stream up as audio from its raw data.
    virtual int SetupAudio(uint32_t sample_rate, uint16_t bits_per_sample, uint16_t channels,
                           int64_t file_offset, int32_t value, int64_t value64) = 0;
    /// Writes the stream file when it changed.
    virtual int Save() = 0;
};

}  // namespace lumora
