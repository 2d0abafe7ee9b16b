/*
 * Declares a pass-through stream that holds a pointer to a lower stream and forwards each call to
 * it unchanged, returning its result. Positions, status and kind all belong to the lower stream,
 * so a subclass that overrides only some methods still shares one set of positions with it.
 * Because GetKind forwards, a filter over a file stream passes the file-stream kind check in
 * file_rt_stream and is copied through its buffer path.
 */
#pragma once

#include "streams/rt_stream.h"

namespace lumora {

/// A stream in front of a lower stream (not owned) that forwards every transfer to it; the
/// base of the streams that change what the caller sees.
class filter_rt_stream : public rt_stream {
  public:
    /// Makes a filter over lower, which must outlive the filter.
    explicit filter_rt_stream(rt_stream* lower) : lower_(lower) {}

    int GetStatus() override { return lower_->GetStatus(); }
    int SetReadPosition(int64_t position) override { return lower_->SetReadPosition(position); }
    int64_t GetReadPosition() override { return lower_->GetReadPosition(); }
    int read_from_pos(int64_t position, void* buffer, int32_t length, int32_t* done) override {
        return lower_->read_from_pos(position, buffer, length, done);
    }
    int AdvanceReadPosition(int32_t count) override { return lower_->AdvanceReadPosition(count); }
    // Read goes straight to the lower stream's Read, not through this object's read_from_pos. A
    // subclass that overrides only read_from_pos therefore does not change what Read returns.
    int Read(void* buffer, int32_t length, int32_t* done) override {
        return lower_->Read(buffer, length, done);
    }
    // The lower stream receives the call and becomes the source of the copy, so Read overrides in
    // a subclass of the filter are bypassed here.
    int ReadInto(rt_stream* destination, int32_t length, int32_t* moved) override {
        return lower_->ReadInto(destination, length, moved);
    }
    int SetWritePosition(int64_t position) override { return lower_->SetWritePosition(position); }
    int64_t GetWritePosition() override { return lower_->GetWritePosition(); }
    int write_to_pos(int64_t position, const void* buffer, int32_t length, int32_t* done) override {
        return lower_->write_to_pos(position, buffer, length, done);
    }
    int AdvanceWritePosition(int32_t count) override { return lower_->AdvanceWritePosition(count); }
    int Write(const void* buffer, int32_t length, int32_t* done) override {
        return lower_->Write(buffer, length, done);
    }
    // Like ReadInto, the lower stream becomes the destination, so this filter's own Write is not
    // used.
    int WriteFrom(rt_stream* source, int32_t length, int32_t* moved) override {
        return lower_->WriteFrom(source, length, moved);
    }
    void ResetPositions() override { lower_->ResetPositions(); }
    int64_t GetWritableSpace() override { return lower_->GetWritableSpace(); }
    int64_t GetReadableBytes() override { return lower_->GetReadableBytes(); }
    int GetKind() override { return lower_->GetKind(); }
    int ReserveBandwidth(int32_t rate, int32_t size) override {
        return lower_->ReserveBandwidth(rate, size);
    }
    int Close() override { return lower_->Close(); }

  protected:
    // Not owned and never checked for null; every method dereferences it.
    rt_stream* lower_;
};

}  // namespace lumora
