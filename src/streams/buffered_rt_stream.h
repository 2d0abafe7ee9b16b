#pragma once

#include <limits>
#include <memory>

#include "streams/ring_rt_stream.h"

namespace lumora {

/// A read ring and a write ring in front of a lower stream, so that the lower stream sees
/// large transfers ending on multiples of half a ring; writers must call Flush or Close.
class buffered_rt_stream : public rt_stream {
  public:
    /// Buffers lower (may be null; not owned) with rings of read_size and write_size bytes
    /// (0: that side unbuffered); a shared ring (not owned) serves a side before an own one.
    buffered_rt_stream(rt_stream* lower, int32_t read_size, int32_t write_size,
                       ring_rt_stream* shared_ring);
    /// Flushes what is still pending; its error is lost here, so writers call Close first.
    ~buffered_rt_stream() override;

    int GetStatus() override { return status_; }

    int SetReadPosition(int64_t position) override;
    int64_t GetReadPosition() override;
    int read_from_pos(int64_t position, void* buffer, int32_t length, int32_t* done) override;
    int AdvanceReadPosition(int32_t count) override;
    int Read(void* buffer, int32_t length, int32_t* done) override;
    int ReadInto(rt_stream* destination, int32_t length, int32_t* moved) override;

    int SetWritePosition(int64_t position) override;
    int64_t GetWritePosition() override;
    int write_to_pos(int64_t position, const void* buffer, int32_t length, int32_t* done) override;
    int AdvanceWritePosition(int32_t count) override;
    int Write(const void* buffer, int32_t length, int32_t* done) override;
    int WriteFrom(rt_stream* source, int32_t length, int32_t* moved) override;
    int WriteZeros(int32_t count, int32_t* done) override;

    void ResetPositions() override;
    int64_t GetWritableSpace() override;
    int64_t GetReadableBytes() override;
    int GetKind() override;
    int ReserveBandwidth(int32_t rate, int32_t size) override;

    int LocateWriteRegions(int64_t position, int32_t* length, uint8_t** first,
                           int32_t* first_length, uint8_t** second,
                           int32_t* second_length) override;
    int GetWriteRegions(int32_t* length, uint8_t** first, int32_t* first_length, uint8_t** second,
                        int32_t* second_length) override;
    int GetWriteRegion(int32_t* length, uint8_t** region) override;
    int LocateReadRegions(int64_t position, int32_t* length, uint8_t** first, int32_t* first_length,
                          uint8_t** second, int32_t* second_length) override;
    int GetReadRegions(int32_t* length, uint8_t** first, int32_t* first_length, uint8_t** second,
                       int32_t* second_length) override;
    int GetReadRegion(int32_t* length, uint8_t** region) override;

    /// Pushes every pending written byte to the lower stream; answers the first error, or
    /// -16054 when the lower stream took fewer bytes without one.
    int Flush();
    /// Flushes, drops the own rings and answers the flush error.
    int Close() override;

  private:
    ring_rt_stream* ReadRing();
    ring_rt_stream* WriteRing();
    int Fill();
    int Prepare();
    template <class Step>
    int WriteLoop(int32_t length, int32_t* done, Step step);
    template <class Step>
    int ReadLoop(int32_t length, int32_t* done, Step step);

    rt_stream* lower_;
    int32_t read_size_;
    int32_t write_size_;
    ring_rt_stream* shared_ring_;
    std::unique_ptr<ring_rt_stream> own_read_ring_;
    std::unique_ptr<ring_rt_stream> own_write_ring_;
    int64_t read_position_ = 0;
    int64_t write_position_ = 0;
    int64_t end_of_data_ = std::numeric_limits<int64_t>::max();
    int status_ = 0;
};

}  // namespace lumora
