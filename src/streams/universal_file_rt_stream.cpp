#include "streams/universal_file_rt_stream.h"

#include <unistd.h>

#include <cerrno>

namespace lumora {

universal_file_rt_stream::universal_file_rt_stream(const std::string& path, int16_t flags)
    : path_(path) {
    using Mode = posix_stream_channel::Mode;
    const Mode mode = (flags & file_open::kWrite) ? Mode::kCreateReadWrite : Mode::kRead;
    auto channel = std::make_unique<posix_stream_channel>();
    status_ = channel->Open(path, mode);
    if (status_ != 0) return;
    channel_ = std::move(channel);
    inner_ = std::make_unique<sse_file_rt_stream>(channel_.get());
    if (flags & file_open::kTruncate) {
        status_ = inner_->SetEndPosition(0);
        if (status_ != 0) return;
    }
    int64_t end = 0;
    status_ = inner_->GetEndPosition(&end);
    if (status_ != 0) return;
    if (flags & (file_open::kAppend | file_open::kAtEnd)) inner_->SetWritePosition(end);
    if (flags & file_open::kAtEnd) inner_->SetReadPosition(end);
}

universal_file_rt_stream::~universal_file_rt_stream() {
    inner_.reset();
    channel_.reset();
}

int universal_file_rt_stream::GetStatus() {
    return inner_ ? inner_->GetStatus() : status_;
}

int universal_file_rt_stream::SetReadPosition(int64_t position) {
    return inner_ ? inner_->SetReadPosition(position) : stream_code::kUnsupported;
}
int64_t universal_file_rt_stream::GetReadPosition() {
    return inner_ ? inner_->GetReadPosition() : 0;
}
int universal_file_rt_stream::read_from_pos(int64_t position, void* buffer, int32_t length,
                                            int32_t* done) {
    return inner_ ? inner_->read_from_pos(position, buffer, length, done) : status_;
}
int universal_file_rt_stream::AdvanceReadPosition(int32_t count) {
    return inner_ ? inner_->AdvanceReadPosition(count) : stream_code::kUnsupported;
}
int universal_file_rt_stream::Read(void* buffer, int32_t length, int32_t* done) {
    return inner_ ? inner_->Read(buffer, length, done) : status_;
}
int universal_file_rt_stream::ReadInto(rt_stream* destination, int32_t length, int32_t* moved) {
    return inner_ ? inner_->ReadInto(destination, length, moved) : status_;
}
int universal_file_rt_stream::SetWritePosition(int64_t position) {
    return inner_ ? inner_->SetWritePosition(position) : stream_code::kUnsupported;
}
int64_t universal_file_rt_stream::GetWritePosition() {
    return inner_ ? inner_->GetWritePosition() : 0;
}
int universal_file_rt_stream::write_to_pos(int64_t position, const void* buffer, int32_t length,
                                           int32_t* done) {
    return inner_ ? inner_->write_to_pos(position, buffer, length, done) : status_;
}
int universal_file_rt_stream::AdvanceWritePosition(int32_t count) {
    return inner_ ? inner_->AdvanceWritePosition(count) : stream_code::kUnsupported;
}
int universal_file_rt_stream::Write(const void* buffer, int32_t length, int32_t* done) {
    return inner_ ? inner_->Write(buffer, length, done) : status_;
}
int universal_file_rt_stream::WriteFrom(rt_stream* source, int32_t length, int32_t* moved) {
    return inner_ ? inner_->WriteFrom(source, length, moved) : status_;
}
void universal_file_rt_stream::ResetPositions() {
    if (inner_) inner_->ResetPositions();
}
int64_t universal_file_rt_stream::GetWritableSpace() {
    return inner_ ? inner_->GetWritableSpace() : 0;
}
int64_t universal_file_rt_stream::GetReadableBytes() {
    return inner_ ? inner_->GetReadableBytes() : 0;
}
int universal_file_rt_stream::GetKind() {
    return inner_ ? inner_->GetKind() : kOtherStreamKind;
}
int universal_file_rt_stream::ReserveBandwidth(int32_t rate, int32_t size) {
    if (inner_) status_ = inner_->ReserveBandwidth(rate, size);
    return status_;
}
int universal_file_rt_stream::GetEndPosition(int64_t* end) {
    return inner_ ? inner_->GetEndPosition(end) : status_;
}
int universal_file_rt_stream::SetEndPosition(int64_t end) {
    return inner_ ? inner_->SetEndPosition(end) : status_;
}
int universal_file_rt_stream::QueryChannel() {
    return inner_ ? inner_->QueryChannel() : 0;
}

int universal_file_rt_stream::Close() {
    if (!channel_) return stream_code::kOk;
    const int result = channel_->Close();
    return result;
}

int universal_file_rt_stream::RemoveFile() {
    inner_.reset();
    if (channel_) channel_->Close();
    channel_.reset();
    status_ = ::unlink(path_.c_str()) == 0 ? stream_code::kOk : FileCodeFromErrno(errno, false);
    return status_;
}

}  // namespace lumora
