#pragma once

#include <atomic>

#include "streams/rt_stream.h"

namespace lumora {

/// A circular buffer of fixed size: the write position runs ahead of the read position by at
/// most the size; copies to and from other streams go straight through its memory.
class ring_rt_stream : public rt_stream {
  public:
    /// Allocates size bytes; when that fails the status is -16033 and the size 0.
    explicit ring_rt_stream(int32_t size);
    ~ring_rt_stream() override;

    int GetStatus() override { return status_; }
    /// Stores a status.
    virtual void SetStatus(int status) { status_ = status; }
    /// The ring's size in bytes.
    int32_t Size() const { return size_; }

    int SetReadPosition(int64_t position) override;
    int64_t GetReadPosition() override { return read_position_.load(std::memory_order_acquire); }
    int read_from_pos(int64_t position, void* buffer, int32_t length, int32_t* done) override;
    int AdvanceReadPosition(int32_t count) override;
    int Read(void* buffer, int32_t length, int32_t* done) override;
    int ReadInto(rt_stream* destination, int32_t length, int32_t* moved) override;

    int SetWritePosition(int64_t position) override;
    int64_t GetWritePosition() override { return write_position_.load(std::memory_order_acquire); }
    int write_to_pos(int64_t position, const void* buffer, int32_t length, int32_t* done) override;
    int AdvanceWritePosition(int32_t count) override;
    int Write(const void* buffer, int32_t length, int32_t* done) override;
    int WriteFrom(rt_stream* source, int32_t length, int32_t* moved) override;
    int WriteZeros(int32_t count, int32_t* done) override;

    void ResetPositions() override;
    int64_t GetWritableSpace() override { return size_ - Readable(); }
    int64_t GetReadableBytes() override { return Readable(); }
    int ReserveBandwidth(int32_t, int32_t) override { return stream_code::kOk; }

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

  protected:
    /// Records the answer of the other stream in a copy as the ring's status; the copy itself
    /// answers its own result, never the status read back.
    virtual void KeepTransferStatus(int result) { status_ = result; }
    /// Bytes held: the write position minus the read position, kept within 0 and the size.
    int64_t Readable() const;

  private:
    int Unusable(int32_t* count);
    int32_t OffsetOf(int64_t position) const;
    void Split(int64_t position, int32_t length, uint8_t** first, int32_t* first_length,
               uint8_t** second, int32_t* second_length) const;

    uint8_t* buffer_ = nullptr;
    int32_t size_ = 0;
    std::atomic<int> status_{0};
    // Atomic because a thread ring's producer and consumer each read the other's position.
    std::atomic<int64_t> read_position_{0};
    std::atomic<int64_t> write_position_{0};
};

}  // namespace lumora
