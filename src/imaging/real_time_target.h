// A target that decouples the image writer from a slow destination through a ring and a
// data-mover thread.
#pragma once

#include <memory>

#include "imaging/image_target.h"
#include "streams/buffered_rt_stream.h"
#include "streams/data_mover_thread.h"
#include "streams/thread_ring_rt_stream.h"

namespace lumora {

/// Writes land in a ring of n bytes; a mover thread, started by Start, carries them to the
/// destination in chunks of n / 2.
class RealTimeTarget : public ImageTarget {
  public:
    /// A target over destination (not owned, not null) with a ring of ring_bytes.
    RealTimeTarget(rt_stream* destination, CorvoStatus* status, int32_t ring_bytes);
    /// Stops the mover (dropping what it has not moved) before the streams go.
    ~RealTimeTarget() override;

    void Begin(uint64_t, int64_t, int32_t) override {}
    /// Starts the mover once; later calls do nothing.
    void Start(bool test_write, int32_t reserved) override;
    /// The buffered stream in front of the ring.
    rt_stream* Stream() override { return &buffered_; }
    /// Drains the ring; a failed transfer raises its code as a 'COer' error.
    void Finish() override;
    /// Stops the mover, drops the bytes it has not moved and empties the ring; a later Start
    /// runs a new mover.
    void Cancel() override;

    /// The ring, for its watermarks and status.
    thread_ring_rt_stream& Ring() { return ring_; }
    /// Bytes the mover has carried to the destination.
    int64_t Moved() const;

  protected:
    /// Stops the mover and waits for it; a target whose destination goes before this part
    /// calls it first in its destructor.
    void StopMover();

  private:
    rt_stream* destination_;
    int32_t ring_bytes_;
    thread_ring_rt_stream ring_;
    buffered_rt_stream buffered_;
    std::unique_ptr<data_mover_thread> mover_;
    int64_t moved_before_ = 0;
    bool started_ = false;
};

}  // namespace lumora
