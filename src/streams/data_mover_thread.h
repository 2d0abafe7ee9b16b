#pragma once

#include <atomic>
#include <thread>

#include "streams/rt_stream.h"

namespace lumora {

/// A thread that copies one stream into another in chunks until the source has nothing more
/// or a transfer fails; made suspended, it starts on Resume.
class data_mover_thread {
  public:
    /// Makes a suspended mover; neither stream is owned and both must outlive the thread.
    data_mover_thread(rt_stream* source, rt_stream* destination, int32_t chunk_size);
    /// Waits for the thread to end.
    ~data_mover_thread();
    data_mover_thread(const data_mover_thread&) = delete;
    data_mover_thread& operator=(const data_mover_thread&) = delete;

    /// Starts the thread; later calls do nothing.
    void Resume();
    /// Waits for the thread to end and answers Run's result (0 when it never started).
    int Wait();
    /// The copy loop: answers the last transfer's result.
    int Run();
    /// Bytes moved so far.
    int64_t GetTotalMoved() const { return total_moved_.load(); }

  private:
    rt_stream* source_;
    rt_stream* destination_;
    int32_t chunk_size_;
    std::atomic<int64_t> total_moved_{0};
    int result_ = 0;
    bool started_ = false;
    std::thread thread_;
};

}  // namespace lumora
