#pragma once

#include <cstdint>

namespace lumora {

/// An open file as the file streams see it: positioned reads and writes and the end of file.
class stream_channel {
  public:
    virtual ~stream_channel() = default;

    /// Reads up to length bytes at position; got is 0 at the end of the file.
    virtual int ReadAt(int64_t position, void* buffer, int32_t length, int32_t* got) = 0;
    /// Writes all length bytes at position.
    virtual int WriteAt(int64_t position, const void* buffer, int32_t length) = 0;
    /// The size of the file.
    virtual int GetEof(int64_t* end) = 0;
    /// Cuts or extends the file to end bytes.
    virtual int SetEof(int64_t end) = 0;
    /// Passes a transfer-rate reservation to the file.
    virtual int ReserveBandwidth(int32_t, int32_t) { return 0; }
    /// 1 while the file is open, else 0.
    virtual int QueryState() { return 0; }
};

}  // namespace lumora
