#pragma once

#include "files/model/dir_entry_handle.h"
#include "files/model/file_channel_handle.h"
#include "streams/file_rt_stream.h"

namespace lumora {

/// A file stream over an open file channel that it does not own; every channel answer is
/// recorded as the stream's status.
class sse_file_rt_stream : public file_rt_stream {
  public:
    /// Makes a stream over channel (and the entry of its file); both must outlive the stream.
    sse_file_rt_stream(DirEntryHandle* /*entry*/, FileChannelHandle* channel) : channel_(channel) {}

    int read_from_pos(int64_t position, void* buffer, int32_t length, int32_t* done) override;
    int write_to_pos(int64_t position, const void* buffer, int32_t length, int32_t* done) override;
    int ReserveBandwidth(int32_t rate, int32_t size) override;
    int GetEndPosition(int64_t* end) override;
    int SetEndPosition(int64_t end) override;
    int QueryChannel() override;

  private:
    FileChannelHandle* channel_;
};

}  // namespace lumora
