#pragma once

#include <cstdint>

#include "streams/stream_codes.h"

namespace lumora {

/// A positioned byte stream with independent read and write positions; operations answer
/// 0 or a negative code and report the bytes they moved through an out-parameter.
class rt_stream {
  public:
    rt_stream() = default;
    rt_stream(const rt_stream&) = delete;
    rt_stream& operator=(const rt_stream&) = delete;
    virtual ~rt_stream() = default;

    /// 0, or the error the stream has recorded.
    virtual int GetStatus() = 0;

    /// Moves the read position.
    virtual int SetReadPosition(int64_t position);
    /// The read position.
    virtual int64_t GetReadPosition();
    /// Reads at a position without moving the read position.
    virtual int read_from_pos(int64_t position, void* buffer, int32_t length, int32_t* done);
    /// Moves the read position forward by count bytes.
    virtual int AdvanceReadPosition(int32_t count);
    /// Reads at the read position and advances it.
    virtual int Read(void* buffer, int32_t length, int32_t* done);
    /// Moves up to length bytes from this stream into the destination.
    virtual int ReadInto(rt_stream* destination, int32_t length, int32_t* moved);

    /// Moves the write position.
    virtual int SetWritePosition(int64_t position);
    /// The write position.
    virtual int64_t GetWritePosition();
    /// Writes at a position without moving the write position.
    virtual int write_to_pos(int64_t position, const void* buffer, int32_t length, int32_t* done);
    /// Moves the write position forward by count bytes.
    virtual int AdvanceWritePosition(int32_t count);
    /// Writes at the write position and advances it.
    virtual int Write(const void* buffer, int32_t length, int32_t* done);
    /// Moves up to length bytes from the source into this stream.
    virtual int WriteFrom(rt_stream* source, int32_t length, int32_t* moved);
    /// Writes count zero bytes through Write.
    virtual int WriteZeros(int32_t count, int32_t* done);

    /// Sets both positions to 0 where the stream keeps them.
    virtual void ResetPositions();
    /// Bytes that can still be written.
    virtual int64_t GetWritableSpace();
    /// Bytes that can still be read.
    virtual int64_t GetReadableBytes();
    /// 1 for random-access file streams, 2 for every other stream.
    virtual int GetKind();
    /// Passes a transfer-rate reservation to the underlying file.
    virtual int ReserveBandwidth(int32_t rate, int32_t size);

    /// Memory of the stream at a write position, in at most two pieces.
    virtual int LocateWriteRegions(int64_t position, int32_t* length, uint8_t** first,
                                   int32_t* first_length, uint8_t** second, int32_t* second_length);
    /// Memory at the write position, in at most two pieces; length is lowered to what fits.
    virtual int GetWriteRegions(int32_t* length, uint8_t** first, int32_t* first_length,
                                uint8_t** second, int32_t* second_length);
    /// One piece of memory at the write position; length is lowered to what fits.
    virtual int GetWriteRegion(int32_t* length, uint8_t** region);
    /// Memory of the stream at a read position, in at most two pieces.
    virtual int LocateReadRegions(int64_t position, int32_t* length, uint8_t** first,
                                  int32_t* first_length, uint8_t** second, int32_t* second_length);
    /// Memory at the read position, in at most two pieces; length is lowered to what is held.
    virtual int GetReadRegions(int32_t* length, uint8_t** first, int32_t* first_length,
                               uint8_t** second, int32_t* second_length);
    /// One piece of memory at the read position; length is lowered to what is held.
    virtual int GetReadRegion(int32_t* length, uint8_t** region);

    /// Ends use of the stream; writers push out what they hold and answer the first error.
    virtual int Close();
};

/// Kind answered by random-access file streams.
constexpr int kFileStreamKind = 1;
/// Kind answered by every other stream.
constexpr int kOtherStreamKind = 2;

}  // namespace lumora
