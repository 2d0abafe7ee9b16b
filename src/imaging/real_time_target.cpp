#include "imaging/real_time_target.h"

#include <thread>

#include "imaging/imaging_messages.h"
#include "runtime/errors.h"

namespace lumora {

RealTimeTarget::RealTimeTarget(rt_stream* destination, CorvoStatus* status, int32_t ring_bytes)
    : ImageTarget(status),
      destination_(ThrowIfNil(destination)),
      ring_bytes_(ring_bytes),
      ring_(ring_bytes, ring_bytes / 2, ring_bytes / 2),
      buffered_(nullptr, 0, ring_bytes, &ring_),
      mover_(std::make_unique<data_mover_thread>(&ring_, destination_, ring_bytes / 2)) {
    ThrowIfOSErr(ring_.GetStatus());
    ThrowIfOSErr(buffered_.GetStatus());
}

RealTimeTarget::~RealTimeTarget() {
    StopMover();
}

void RealTimeTarget::StopMover() {
    mover_->Stop();
    mover_->Wait();
}

void RealTimeTarget::Start(bool, int32_t) {
    if (started_) return;
    mover_->Resume();
    started_ = true;
}

void RealTimeTarget::Finish() {
    ReportStatus(imaging::kFlushingBuffers);
    // A ring that nobody empties would never drain.
    RealTimeTarget::Start(false, 0);
    ThrowIfCorvoErr(ring_.Drain());
    // The mover counts a chunk just after the ring gives it up, so the ring can be empty a
    // moment before the count is whole.
    while (mover_->GetTotalMoved() < ring_.GetReadPosition()) std::this_thread::yield();
}

void RealTimeTarget::Cancel() {
    // The mover is stopped first, so that no write of it is left waiting on a full ring.
    moved_before_ += mover_->GetTotalMoved();
    mover_->Stop();
    mover_->Wait();
    ring_.ResetPositions();
    ring_.SetStatus(0);
    buffered_.ResetPositions();
    mover_ = std::make_unique<data_mover_thread>(&ring_, destination_, ring_bytes_ / 2);
    started_ = false;
}

int64_t RealTimeTarget::Moved() const {
    return moved_before_ + mover_->GetTotalMoved();
}

}  // namespace lumora
