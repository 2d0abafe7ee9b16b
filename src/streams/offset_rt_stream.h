#pragma once

#include "streams/filter_rt_stream.h"

namespace lumora {

/// A filter that shifts every position by a constant, so a region of a larger stream can be
/// addressed as if it began at 0.
class offset_rt_stream : public filter_rt_stream {
  public:
    /// Position 0 of this stream is position offset of lower.
    offset_rt_stream(rt_stream* lower, int64_t offset) : filter_rt_stream(lower), offset_(offset) {}

    int SetReadPosition(int64_t position) override {
        return lower_->SetReadPosition(position + offset_);
    }
    int64_t GetReadPosition() override { return lower_->GetReadPosition() - offset_; }
    int read_from_pos(int64_t position, void* buffer, int32_t length, int32_t* done) override {
        return lower_->read_from_pos(position + offset_, buffer, length, done);
    }
    int SetWritePosition(int64_t position) override {
        return lower_->SetWritePosition(position + offset_);
    }
    int64_t GetWritePosition() override { return lower_->GetWritePosition() - offset_; }
    int write_to_pos(int64_t position, const void* buffer, int32_t length, int32_t* done) override {
        return lower_->write_to_pos(position + offset_, buffer, length, done);
    }

  private:
    int64_t offset_;
};

}  // namespace lumora
