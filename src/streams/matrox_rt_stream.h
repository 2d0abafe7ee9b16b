#pragma once

#include <string>

#include "platform/avi/avi_video_reader.h"
#include "streams/rt_stream.h"

namespace lumora {

/// A read-only stream of the MPEG video held in an AVI file; callers test GetStatus after making
/// it. It moves to any position of the video data through the file's chunk list; position 0
/// reopens the file.
class matrox_rt_stream : public rt_stream {
  public:
    /// Opens the AVI file at path.
    explicit matrox_rt_stream(const std::string& path);

    int GetStatus() override { return status_; }
    /// Position 0 reopens the file; the current position does nothing; any other moves there
    /// (a position past the data to its end); a negative one is refused with -16071.
    int SetReadPosition(int64_t position) override;
    int64_t GetReadPosition() override { return read_position_; }
    /// Moves to position, before or after the read position, and reads.
    int read_from_pos(int64_t position, void* buffer, int32_t length, int32_t* done) override;
    /// Reads and drops count bytes, stopping at the end of the data.
    int AdvanceReadPosition(int32_t count) override;
    int Read(void* buffer, int32_t length, int32_t* done) override;
    void ResetPositions() override;
    /// The exact size of the whole video data, whatever the read position.
    int64_t GetReadableBytes() override;

  private:
    int MoveTo(int64_t position);

    std::string path_;
    AviVideoReader reader_;
    int status_ = 0;
    int64_t read_position_ = 0;
};

}  // namespace lumora
