#pragma once

#include "streams/rt_stream.h"

namespace lumora {

/// Base of random-access file streams: stored read and write positions over positioned reads
/// and writes, and a recorded status.
class file_rt_stream : public rt_stream {
  public:
    int GetStatus() override { return status_; }

    int SetReadPosition(int64_t position) override;
    int64_t GetReadPosition() override { return read_position_; }
    int AdvanceReadPosition(int32_t count) override;
    int Read(void* buffer, int32_t length, int32_t* done) override;
    int ReadInto(rt_stream* destination, int32_t length, int32_t* moved) override;

    int SetWritePosition(int64_t position) override;
    int64_t GetWritePosition() override { return write_position_; }
    int AdvanceWritePosition(int32_t count) override;
    int Write(const void* buffer, int32_t length, int32_t* done) override;
    int WriteFrom(rt_stream* source, int32_t length, int32_t* moved) override;

    void ResetPositions() override;
    int64_t GetWritableSpace() override;
    int64_t GetReadableBytes() override;
    int GetKind() override { return kFileStreamKind; }
    int ReserveBandwidth(int32_t, int32_t) override { return stream_code::kOk; }

    /// The position where the stream's data ends.
    virtual int GetEndPosition(int64_t* end) = 0;
    /// Moves the end of the stream's data.
    virtual int SetEndPosition(int64_t end) = 0;
    /// 1 while the stream's file is open, where the stream can tell; else 0.
    virtual int QueryChannel() { return 0; }

  protected:
    int status_ = 0;
    int64_t read_position_ = 0;
    int64_t write_position_ = 0;
};

}  // namespace lumora
