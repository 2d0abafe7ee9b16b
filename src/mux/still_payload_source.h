// The payload of one stream of an audio still: the bytes of its only access unit, read in order
// from the stream of its session file.
#pragma once

#include <cstdint>
#include <string>

#include "mux/data_packer.h"
#include "sessions/core/stream_handle.h"

namespace lumora {

class DVDSessionBank;
struct SessionStream;

/// Reads a still's stream from its first access unit on; the session stays in use in the bank
/// while the source lives.
class StillPayloadSource : public PackPayloadSource {
  public:
    /// Opens the stream at its place; a session or stream that cannot be opened raises a runtime
    /// error naming the session file.
    StillPayloadSource(DVDSessionBank& bank, const SessionStream& place);
    ~StillPayloadSource() override;
    StillPayloadSource(const StillPayloadSource&) = delete;
    StillPayloadSource& operator=(const StillPayloadSource&) = delete;

    int32_t ReadBytes(uint8_t* buffer, uint32_t count) override;
    std::string Label() override { return path_; }
    LPCMHeaderValues LPCMValues() override { return {}; }

  private:
    DVDSessionBank& bank_;
    std::string path_;
    DVDStream stream_;
    int64_t position_ = 0;
};

}  // namespace lumora
