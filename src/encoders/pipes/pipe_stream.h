#pragma once

#include <cstdint>

namespace lumora {

/// The byte-stream operations that pipe filters and the LPCM interleaver use: how much can be
/// read or written now, and sequential reads and writes that return 0 or a negative code and
/// report the bytes moved.
class PipeStream {
  public:
    virtual ~PipeStream() = default;
    virtual int64_t GetReadableBytes() = 0;
    virtual int64_t GetWritableSpace() = 0;
    virtual int Read(void* buffer, int32_t length, int32_t* done) = 0;
    virtual int Write(const void* buffer, int32_t length, int32_t* done) = 0;
};

}  // namespace lumora
