#pragma once

#include <atomic>

#include "runtime/threads.h"
#include "streams/rt_stream.h"

namespace lumora {

/// A thread that copies one stream into another in chunks until the source has nothing more
/// or a transfer fails; made suspended, it starts on Resume.
class data_mover_thread : public CorvoThread {
  public:
    /// Makes a suspended mover; neither stream is owned and both must outlive the thread.
    data_mover_thread(rt_stream* source, rt_stream* destination, int32_t chunk_size);
    /// Stops the copy and waits, however long it takes, until the body has ended: the body
    /// writes into this object, so it is never left running behind it.
    ~data_mover_thread() override;

    /// Asks the copy to stop after the chunk in hand; a thread ring it waits on is stopped,
    /// so that the wait ends and the other side of the ring learns that the mover is gone.
    void Stop();

    /// Waits for the copy to end and answers its last transfer's result (0 when never started).
    int Wait();
    /// Bytes moved so far.
    int64_t GetTotalMoved() const { return total_moved_.load(); }

  protected:
    void Run() override;

  private:
    rt_stream* source_;
    rt_stream* destination_;
    int32_t chunk_size_;
    std::atomic<int64_t> total_moved_{0};
    std::atomic<int> result_{0};
};

}  // namespace lumora
