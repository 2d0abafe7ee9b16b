/*
 * Keeps a read position over an AVI video reader together with a sticky status. Once a reader call
 * fails, status_ holds its code, and later moves and reads return it without calling the reader.
 * Only ResetPositions, which is reached through position 0, reopens the file and replaces the
 * status. Moves go through reader_.Seek and reads through reader_.Read.
 */
#include "streams/matrox_rt_stream.h"

#include <algorithm>

namespace lumora {

matrox_rt_stream::matrox_rt_stream(const std::string& path) : path_(path) {
    status_ = reader_.Open(path_);
}

int matrox_rt_stream::SetReadPosition(int64_t position) {
    // The equality test comes first, so setting 0 while already at 0 does not reopen the file.
    if (position == read_position_) return stream_code::kOk;
    if (position != 0) return MoveTo(position);
    ResetPositions();
    return status_;
}

int matrox_rt_stream::MoveTo(int64_t position) {
    if (position < 0) return stream_code::kBadParameter;
    if (status_ != 0) return status_;
    status_ = reader_.Seek(position);
    // The recorded position is clamped to the video size: seeking to 5000 in 4000 bytes of data
    // records 4000.
    if (status_ == 0) read_position_ = std::min(position, reader_.VideoSize());
    return status_;
}

int matrox_rt_stream::read_from_pos(int64_t position, void* buffer, int32_t length, int32_t* done) {
    *done = 0;
    if (position != read_position_) {
        // The positioned read moves the stream, so a later Read continues after the bytes read
        // here.
        if (const int result = MoveTo(position); result != 0) return result;
    }
    return Read(buffer, length, done);
}

int matrox_rt_stream::AdvanceReadPosition(int32_t count) {
    uint8_t scratch[4096];
    while (count > 0) {
        int32_t got = 0;
        const int result = Read(scratch, std::min<int32_t>(count, sizeof scratch), &got);
        if (result != 0) return result;
        // A read that returns no bytes and no error is the end of the data; the loop stops and
        // reports success even if count remains.
        if (got <= 0) break;
        count -= got;
    }
    return stream_code::kOk;
}

int matrox_rt_stream::Read(void* buffer, int32_t length, int32_t* done) {
    *done = 0;
    if (status_ != 0) return status_;
    status_ = reader_.Read(buffer, length, done);
    read_position_ += *done;
    return status_;
}

void matrox_rt_stream::ResetPositions() {
    reader_.Close();
    status_ = reader_.Open(path_);
    read_position_ = 0;
}

int64_t matrox_rt_stream::GetReadableBytes() {
    // Returns an error code as the byte count while the status is bad.
    if (status_ != 0) return stream_code::kUnsupported;
    return reader_.VideoSize();
}

}  // namespace lumora
