/*
 * Maps file-stream operations onto a FileChannelHandle. Each positioned read or write first sets
 * the channel position from the file's start, then transfers, and every channel answer is stored
 * in status_. A null channel makes transfers answer kOutOfMemory, while the end, bandwidth and
 * open queries answer 0 without touching status_.
 */
#include "streams/sse_file_rt_stream.h"

namespace lumora {

int sse_file_rt_stream::read_from_pos(int64_t position, void* buffer, int32_t length,
                                      int32_t* done) {
    if (channel_ == nullptr) return status_ = stream_code::kOutOfMemory;
    if (length < 0) return status_ = stream_code::kBadParameter;
    status_ = channel_->SetPos(position, SeekMode::FromStart);
    if (status_ != 0) return status_;
    uint32_t got = 0;
    // done takes whatever count the channel reports, even when it answers an error.
    status_ = channel_->Read(buffer, static_cast<uint32_t>(length), got);
    *done = static_cast<int32_t>(got);
    return status_;
}

int sse_file_rt_stream::write_to_pos(int64_t position, const void* buffer, int32_t length,
                                     int32_t* done) {
    if (channel_ == nullptr) return status_ = stream_code::kOutOfMemory;
    if (length < 0) return status_ = stream_code::kBadParameter;
    status_ = channel_->SetPos(position, SeekMode::FromStart);
    if (status_ != 0) return status_;
    status_ = channel_->Write(buffer, static_cast<uint32_t>(length));
    // done is set only on success, and then to the full length.
    if (status_ == 0) *done = length;
    return status_;
}

int sse_file_rt_stream::ReserveBandwidth(int32_t rate, int32_t size) {
    if (channel_ == nullptr) return 0;
    return status_ = channel_->ReserveBandwidth(rate, size, 0);
}

int sse_file_rt_stream::GetEndPosition(int64_t* end) {
    if (channel_ == nullptr) return 0;
    uint64_t size = 0;
    status_ = channel_->GetEof(size);
    if (status_ == 0) *end = static_cast<int64_t>(size);
    return status_;
}

int sse_file_rt_stream::SetEndPosition(int64_t end) {
    if (channel_ == nullptr) return 0;
    if (end < 0) return status_ = stream_code::kBadParameter;
    return status_ = channel_->SetEof(static_cast<uint64_t>(end));
}

int sse_file_rt_stream::QueryChannel() {
    if (channel_ == nullptr) return 0;
    bool open = false;
    // Answers 1 only when IsOpen both succeeds and reports the channel open; its error is not
    // recorded.
    return channel_->IsOpen(open) == 0 && open ? 1 : 0;
}

}  // namespace lumora
