#pragma once

#include "streams/file_rt_stream.h"
#include "streams/ring_rt_stream.h"

namespace lumora {

/// A read-only file stream that keeps a 128 KB window of its lower stream in a ring, turning
/// many small positioned reads into 64 KB lower reads. It has no end position, so it answers
/// 0 readable bytes: read it by position (a bit reader over it would see no data).
class buffered_file_stream : public file_rt_stream {
  public:
    /// Reads from lower (not owned) starting at its read position; the first window is loaded
    /// here and its result is the status.
    explicit buffered_file_stream(rt_stream* lower);

    int read_from_pos(int64_t position, void* buffer, int32_t length, int32_t* done) override;
    int write_to_pos(int64_t, const void*, int32_t, int32_t*) override {
        return stream_code::kUnsupported;
    }
    int ReserveBandwidth(int32_t, int32_t) override { return stream_code::kUnsupported; }
    int GetEndPosition(int64_t*) override { return stream_code::kUnsupported; }
    int SetEndPosition(int64_t) override { return stream_code::kUnsupported; }

  private:
    int Restart(int64_t position);

    rt_stream* lower_;
    ring_rt_stream ring_;
};

}  // namespace lumora
