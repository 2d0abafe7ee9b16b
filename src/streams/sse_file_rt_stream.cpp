#include "streams/sse_file_rt_stream.h"

namespace lumora {

int sse_file_rt_stream::read_from_pos(int64_t position, void* buffer, int32_t length,
                                      int32_t* done) {
    if (channel_ == nullptr) return status_ = stream_code::kOutOfMemory;
    *done = 0;
    return status_ = channel_->ReadAt(position, buffer, length, done);
}

int sse_file_rt_stream::write_to_pos(int64_t position, const void* buffer, int32_t length,
                                     int32_t* done) {
    if (channel_ == nullptr) return status_ = stream_code::kOutOfMemory;
    status_ = channel_->WriteAt(position, buffer, length);
    if (status_ == 0) *done = length;
    return status_;
}

int sse_file_rt_stream::ReserveBandwidth(int32_t rate, int32_t size) {
    if (channel_ == nullptr) return 0;
    return status_ = channel_->ReserveBandwidth(rate, size);
}

int sse_file_rt_stream::GetEndPosition(int64_t* end) {
    if (channel_ == nullptr) return 0;
    return status_ = channel_->GetEof(end);
}

int sse_file_rt_stream::SetEndPosition(int64_t end) {
    if (channel_ == nullptr) return 0;
    return status_ = channel_->SetEof(end);
}

int sse_file_rt_stream::QueryChannel() {
    if (channel_ == nullptr) return 0;
    return channel_->QueryState();
}

}  // namespace lumora
