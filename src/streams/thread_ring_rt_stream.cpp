/*
 * Turns the ring into a pipe between producer and consumer threads. Every transfer first waits in
 * WaitWritable or WaitReadable until its side passes its threshold or a failure or stop is
 * recorded. It then runs the ring's own operation and records any failure. Advancing a position
 * wakes the other side once that side's threshold is met. Each side keeps its own first error.
 * GetStatus reports, in order, the writer error, the reader error, a stop, then the ring's status.
 * Drain waits until the ring is empty and waives the reader threshold meanwhile.
 */
#include "streams/thread_ring_rt_stream.h"

#include <algorithm>

namespace lumora {

namespace {
constexpr int32_t kSmallestThreshold = 2048;

// At least 2048 but never above the size: given 100 with size 65536 gives 2048, given 100000 gives
// 65536. A size below 1 counts as 1.
int32_t Threshold(int32_t given, int32_t size) {
    return std::min(std::max(given, kSmallestThreshold), std::max(size, 1));
}

// Readable and writable bytes always add up to the size, so while the thresholds together
// stay within it one side can always go on.
void FitThresholds(int32_t size, int32_t* writer, int32_t* reader) {
    // Shares the size in proportion. Size 4096 with thresholds 4096 and 2048 gives writer 4096 *
    // 4096 / 6144 = 2730 and reader 1366; the clamp keeps each at least 1.
    const int64_t sum = int64_t{*writer} + *reader;
    if (sum <= size) return;
    *writer = static_cast<int32_t>(std::clamp<int64_t>(size * int64_t{*writer} / sum, 1, size - 1));
    *reader = size - *writer;
}

// Keeps the first failure of a side: a later answer (0 above all) never hides it.
void KeepFirst(std::atomic<int>& word, int error) {
    int expected = 0;
    word.compare_exchange_strong(expected, error);
}
}  // namespace

thread_ring_rt_stream::thread_ring_rt_stream(int32_t size, int32_t writer_threshold,
                                             int32_t reader_threshold)
    : ring_rt_stream(size),
      writer_threshold_(Threshold(writer_threshold, size)),
      reader_threshold_(Threshold(reader_threshold, size)) {
    // A ring below 2 bytes, including one whose allocation failed and has size 0, gets
    // kBadParameter unless a status is already set, and its thresholds stay unfitted.
    if (Size() < 2) {
        if (ring_rt_stream::GetStatus() == 0) ring_rt_stream::SetStatus(stream_code::kBadParameter);
        return;
    }
    FitThresholds(Size(), &writer_threshold_, &reader_threshold_);
}

int thread_ring_rt_stream::GetStatus() {
    if (const int error = writer_error_.load(); error != 0) return error;
    if (const int error = reader_error_.load(); error != 0) return error;
    if (stopped_.load()) return stream_code::kStopped;
    return ring_rt_stream::GetStatus();
}

void thread_ring_rt_stream::SetStatus(int status) {
    // Only a zero status clears the side errors and the stop. A nonzero one is stored in the ring
    // and wakes both sides, so waiters see it.
    if (status == 0) {
        writer_error_.store(0);
        reader_error_.store(0);
        stopped_.store(false);
    }
    ring_rt_stream::SetStatus(status);
    if (status != 0) WakeBothSides();
}

void thread_ring_rt_stream::Stop() {
    stopped_.store(true);
    WakeBothSides();
}

// drained_ lets the consumer take a remainder below its threshold while the producer drains.
bool thread_ring_rt_stream::CanRead() {
    return GetReadableBytes() >= reader_threshold_ || drained_.load() || GetStatus() != 0;
}

bool thread_ring_rt_stream::CanWrite() {
    return GetWritableSpace() >= writer_threshold_ || GetStatus() != 0;
}

// A waiter announces itself, then re-tests its condition under the mutex; a side that changes
// the condition publishes the change, then looks for waiters. With both steps sequentially
// consistent one of the two always sees the other, so no wake-up is lost.
void thread_ring_rt_stream::WakeReaders() {
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (readers_waiting_.load() == 0) return;
    std::lock_guard<std::mutex> lock(mutex_);
    readable_.notify_all();
}

void thread_ring_rt_stream::WakeWriters() {
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (writers_waiting_.load() == 0) return;
    std::lock_guard<std::mutex> lock(mutex_);
    writable_.notify_all();
}

void thread_ring_rt_stream::WakeBothSides() {
    WakeReaders();
    WakeWriters();
}

void thread_ring_rt_stream::SetReaderError(int error) {
    if (error == 0) return;
    KeepFirst(reader_error_, error);
    WakeBothSides();
}

void thread_ring_rt_stream::SetWriterError(int error) {
    if (error == 0) return;
    KeepFirst(writer_error_, error);
    WakeBothSides();
}

int thread_ring_rt_stream::WaitReadable() {
    if (!CanRead()) {
        std::unique_lock<std::mutex> lock(mutex_);
        readers_waiting_.fetch_add(1);
        std::atomic_thread_fence(std::memory_order_seq_cst);
        readable_.wait(lock, [this] { return CanRead(); });
        readers_waiting_.fetch_sub(1);
    }
    return GetStatus();
}

int thread_ring_rt_stream::WaitWritable() {
    // The producer writing again ends a finished drain.
    drained_.store(false);
    if (!CanWrite()) {
        std::unique_lock<std::mutex> lock(mutex_);
        writers_waiting_.fetch_add(1);
        std::atomic_thread_fence(std::memory_order_seq_cst);
        writable_.wait(lock, [this] { return CanWrite(); });
        writers_waiting_.fetch_sub(1);
    }
    return GetStatus();
}

int thread_ring_rt_stream::Drain() {
    drained_.store(true);
    WakeReaders();
    std::unique_lock<std::mutex> lock(mutex_);
    writers_waiting_.fetch_add(1);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    // Drain counts itself as a waiting writer so that WakeWriters reaches it. drained_ makes
    // AdvanceReadPosition call WakeWriters even below the writer threshold.
    writable_.wait(lock, [this] { return GetReadableBytes() == 0 || GetStatus() != 0; });
    writers_waiting_.fetch_sub(1);
    return GetStatus();
}

int thread_ring_rt_stream::AdvanceReadPosition(int32_t count) {
    ring_rt_stream::AdvanceReadPosition(count);
    if (GetWritableSpace() >= writer_threshold_ || drained_.load()) WakeWriters();
    return stream_code::kOk;
}

int thread_ring_rt_stream::AdvanceWritePosition(int32_t count) {
    ring_rt_stream::AdvanceWritePosition(count);
    if (GetReadableBytes() >= reader_threshold_) WakeReaders();
    return stream_code::kOk;
}

int thread_ring_rt_stream::Read(void* buffer, int32_t length, int32_t* done) {
    *done = 0;
    if (const int status = WaitReadable(); status != 0) return status;
    // The ring's answer becomes the reader error only when nonzero. The caller gets the combined
    // status, so a writer error or a stop also shows here.
    SetReaderError(ring_rt_stream::Read(buffer, length, done));
    return GetStatus();
}

int thread_ring_rt_stream::ReadInto(rt_stream* destination, int32_t length, int32_t* moved) {
    *moved = 0;
    if (const int status = WaitReadable(); status != 0) {
        // Wakes writers on the way out, so a producer waiting for space rechecks the status too.
        WakeWriters();
        return status;
    }
    // Readable bytes are 0 here only when a drain let the wait pass, so this answers kOk with
    // moved 0 instead of copying.
    if (GetReadableBytes() == 0) return stream_code::kOk;
    SetReaderError(ring_rt_stream::ReadInto(destination, length, moved));
    return GetStatus();
}

int thread_ring_rt_stream::Write(const void* buffer, int32_t length, int32_t* done) {
    *done = 0;
    if (const int status = WaitWritable(); status != 0) {
        WakeReaders();
        return status;
    }
    SetWriterError(ring_rt_stream::Write(buffer, length, done));
    return GetStatus();
}

int thread_ring_rt_stream::WriteFrom(rt_stream* source, int32_t length, int32_t* moved) {
    *moved = 0;
    if (const int status = WaitWritable(); status != 0) {
        WakeReaders();
        return status;
    }
    const int result = ring_rt_stream::WriteFrom(source, length, moved);
    // The end of the source is the caller's news, not a failure of the ring.
    if (result == stream_code::kEndOfData) return result;
    SetWriterError(result);
    return GetStatus();
}

int thread_ring_rt_stream::WriteZeros(int32_t count, int32_t* done) {
    *done = 0;
    if (const int status = WaitWritable(); status != 0) {
        WakeReaders();
        return status;
    }
    SetWriterError(ring_rt_stream::WriteZeros(count, done));
    return GetStatus();
}

}  // namespace lumora
