#pragma once

#include "streams/file_rt_stream.h"
#include "streams/stream_channel.h"

namespace lumora {

/// A file stream over an open channel that it does not own; every channel answer is recorded
/// as the stream's status.
class sse_file_rt_stream : public file_rt_stream {
  public:
    /// Makes a stream over channel, which must outlive the stream (may be null).
    explicit sse_file_rt_stream(stream_channel* channel) : channel_(channel) {}

    int read_from_pos(int64_t position, void* buffer, int32_t length, int32_t* done) override;
    int write_to_pos(int64_t position, const void* buffer, int32_t length, int32_t* done) override;
    int ReserveBandwidth(int32_t rate, int32_t size) override;
    int GetEndPosition(int64_t* end) override;
    int SetEndPosition(int64_t end) override;
    int QueryChannel() override;

  private:
    stream_channel* channel_;
};

}  // namespace lumora
