/*
 * Copies source into destination on its own thread. Run repeats ReadInto with chunk_size_ bytes
 * and adds each chunk to total_moved_. It ends when a chunk moves nothing, a transfer fails or a
 * stop is requested, and stores the last result for Wait.
 */
#include "streams/data_mover_thread.h"

#include "streams/thread_ring_rt_stream.h"

namespace lumora {

namespace {
void StopIfThreadRing(rt_stream* stream) {
    if (auto* ring = dynamic_cast<thread_ring_rt_stream*>(stream)) ring->Stop();
}
}  // namespace

data_mover_thread::data_mover_thread(rt_stream* source, rt_stream* destination, int32_t chunk_size)
    : source_(source), destination_(destination), chunk_size_(chunk_size) {}

data_mover_thread::~data_mover_thread() {
    Stop();
    while (!WaitForExit(1000)) {
    }
}

void data_mover_thread::Stop() {
    RequestStop();
    // A body that has ended no longer waits: its rings are left as they are for their owner.
    if (WaitForExit(0)) return;
    StopIfThreadRing(source_);
    StopIfThreadRing(destination_);
}

int data_mover_thread::Wait() {
    while (!WaitForExit(1000)) {
    }
    return result_.load();
}

void data_mover_thread::Run() {
    int result = 0;
    do {
        int32_t moved = 0;
        result = source_->ReadInto(destination_, chunk_size_, &moved);
        // A stop is seen only between chunks; a chunk moving nothing ends the copy with that
        // chunk's result.
        if (moved <= 0) break;
        total_moved_.fetch_add(moved);
    } while (result == 0 && !StopRequested());
    result_.store(result);
}

}  // namespace lumora
