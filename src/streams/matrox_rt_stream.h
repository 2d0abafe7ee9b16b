#pragma once

#include <string>

#include "platform/avi/avi_video_reader.h"
#include "streams/rt_stream.h"

namespace lumora {

/// A read-only, forward-only stream of the MPEG video held in an AVI file; callers test
/// GetStatus after making it. Its one way back is to position 0, which reopens the file.
class matrox_rt_stream : public rt_stream {
  public:
    /// Opens the AVI file at path.
    explicit matrox_rt_stream(const std::string& path);

    int GetStatus() override { return status_; }
    /// Position 0 reopens the file; the current position does nothing; any other is refused
    /// with -16071.
    int SetReadPosition(int64_t position) override;
    int64_t GetReadPosition() override { return read_position_; }
    /// Skips forward to position and reads; a position behind the read position is refused with
    /// -16071.
    int read_from_pos(int64_t position, void* buffer, int32_t length, int32_t* done) override;
    /// Reads and drops count bytes, stopping at the end of the data.
    int AdvanceReadPosition(int32_t count) override;
    int Read(void* buffer, int32_t length, int32_t* done) override;
    void ResetPositions() override;
    /// The exact size of the whole video data, whatever the read position.
    int64_t GetReadableBytes() override;

  private:
    std::string path_;
    AviVideoReader reader_;
    int status_ = 0;
    int64_t read_position_ = 0;
};

}  // namespace lumora
