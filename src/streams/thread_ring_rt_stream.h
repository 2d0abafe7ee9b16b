#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "streams/ring_rt_stream.h"

namespace lumora {

/// A ring shared by one producer thread and one consumer thread: reads wait for data and
/// writes wait for space, each until its threshold is reached, the ring is drained, or the
/// other side has failed.
class thread_ring_rt_stream : public ring_rt_stream {
  public:
    /// Makes a ring of size bytes; thresholds of 2048 or less become 2048, and no threshold
    /// exceeds the size.
    thread_ring_rt_stream(int32_t size, int32_t writer_threshold, int32_t reader_threshold);

    /// The writer error, else the reader error, else the ring's status.
    int GetStatus() override;

    /// Waits until the reader threshold is buffered, the ring is drained or a side failed;
    /// answers the status.
    int WaitReadable();
    /// Waits until the writer threshold is free, the ring is drained or a side failed;
    /// answers the status.
    int WaitWritable();
    /// Waits until the consumer has taken every byte (or a side failed) and answers the status;
    /// readers then find an empty ring without waiting until the producer writes again.
    int Drain();

    int AdvanceReadPosition(int32_t count) override;
    int AdvanceWritePosition(int32_t count) override;
    int Read(void* buffer, int32_t length, int32_t* done) override;
    int ReadInto(rt_stream* destination, int32_t length, int32_t* moved) override;
    int Write(const void* buffer, int32_t length, int32_t* done) override;
    int WriteFrom(rt_stream* source, int32_t length, int32_t* moved) override;
    int WriteZeros(int32_t count, int32_t* done) override;

    /// The threshold a waiting writer needs free.
    int32_t WriterThreshold() const { return writer_threshold_; }
    /// The threshold a waiting reader needs buffered.
    int32_t ReaderThreshold() const { return reader_threshold_; }

  private:
    bool CanRead();
    bool CanWrite();
    void WakeReaders();
    void WakeWriters();
    void SetReaderError(int error);
    void SetWriterError(int error);

    int32_t writer_threshold_;
    int32_t reader_threshold_;
    std::mutex mutex_;
    std::condition_variable readable_;
    std::condition_variable writable_;
    std::atomic<int> readers_waiting_{0};
    std::atomic<int> writers_waiting_{0};
    std::atomic<bool> drained_{false};
    std::atomic<int> writer_error_{0};
    std::atomic<int> reader_error_{0};
};

}  // namespace lumora
