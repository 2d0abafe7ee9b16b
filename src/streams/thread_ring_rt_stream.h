#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "streams/ring_rt_stream.h"

namespace lumora {

/// A ring shared by one producer thread and one consumer thread: reads wait for data and
/// writes wait for space, each until its threshold is reached, the ring is drained, a side
/// has failed or the ring was stopped. A failure stays until SetStatus(0) resets the ring.
class thread_ring_rt_stream : public ring_rt_stream {
  public:
    /// Makes a ring of size bytes; thresholds of 2048 or less become 2048, and when the two
    /// together exceed the size they are lowered in proportion until they fit (a reader and a
    /// writer whose thresholds overlap would wait for each other for ever). A ring of fewer
    /// than 2 bytes has no room for both and answers -16071.
    thread_ring_rt_stream(int32_t size, int32_t writer_threshold, int32_t reader_threshold);

    /// The writer error, else the reader error, else -2 when stopped, else the ring's status.
    int GetStatus() override;
    /// A non-zero status fails the ring and wakes both sides; 0 also clears both sides'
    /// errors and the stop, for a new run.
    void SetStatus(int status) override;
    /// Fails the ring with -2 and wakes every wait: the side that calls it is going away.
    void Stop();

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
    void WakeBothSides();
    // The side errors are kept by the wrappers below, never through the ring's shared word.
    void KeepTransferStatus(int) override {}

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
    std::atomic<bool> stopped_{false};
};

}  // namespace lumora
