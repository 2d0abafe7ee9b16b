/*
 * Keeps stored read and write positions for file streams on top of each subclass's positioned
 * read_from_pos and write_to_pos. Read and Write pass the current position to the positioned call,
 * then advance it by the bytes moved. ReadInto and WriteFrom hand the transfer to the other stream
 * when it is not a file stream, so that stream's own transfer code runs; between two file streams
 * they copy through a local buffer.
 */
#include "streams/file_rt_stream.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace lumora {

namespace {

// Large enough that file-to-file copies run at disk speed.
constexpr int32_t kCopyChunk = 65536;

// Copies between two file streams through one buffer; ends on a short read.
int CopyThroughBuffer(rt_stream* source, rt_stream* destination, int32_t length, int32_t* moved) {
    // A zero or negative length copies nothing and succeeds without calling either stream.
    if (length <= 0) {
        *moved = 0;
        return stream_code::kOk;
    }
    // The buffer is only as large as the copy needs: a 1000-byte copy allocates 1000 bytes, while
    // a 200000-byte copy allocates 65536 and loops.
    const std::unique_ptr<uint8_t[]> buffer(new uint8_t[std::min(kCopyChunk, length)]);
    *moved = 0;
    while (*moved < length) {
        const int32_t chunk = std::min(kCopyChunk, length - *moved);
        int32_t got = 0;
        // Bytes read are written before the read result is checked, so data that arrives with an
        // error still reaches the destination and is counted in moved.
        const int read_result = source->Read(buffer.get(), chunk, &got);
        int write_result = 0;
        int32_t put = 0;
        if (got > 0) write_result = destination->Write(buffer.get(), got, &put);
        *moved += put;
        if (read_result != 0) return read_result;
        if (write_result != 0) return write_result;
        // A destination that takes less than it was given would lose the rest.
        if (put < got) return stream_code::kWriteError;
        // A short read is taken as the end of the source. For length 100000, the first chunk is
        // 65536 and the second 34464; if the second read returns only 1000, moved ends at 66536
        // with success.
        if (got < chunk) return stream_code::kOk;
    }
    return stream_code::kOk;
}

}  // namespace

int file_rt_stream::SetReadPosition(int64_t position) {
    read_position_ = position;
    return stream_code::kOk;
}

int file_rt_stream::AdvanceReadPosition(int32_t count) {
    read_position_ += count;
    return stream_code::kOk;
}

int file_rt_stream::Read(void* buffer, int32_t length, int32_t* done) {
    *done = 0;
    // The read position advances by done even when the read reports an error.
    const int result = read_from_pos(read_position_, buffer, length, done);
    read_position_ += *done;
    return result;
}

int file_rt_stream::ReadInto(rt_stream* destination, int32_t length, int32_t* moved) {
    if (destination->GetKind() != kFileStreamKind)
        return destination->WriteFrom(this, length, moved);
    return CopyThroughBuffer(this, destination, length, moved);
}

int file_rt_stream::SetWritePosition(int64_t position) {
    write_position_ = position;
    return stream_code::kOk;
}

int file_rt_stream::AdvanceWritePosition(int32_t count) {
    write_position_ += count;
    return stream_code::kOk;
}

int file_rt_stream::Write(const void* buffer, int32_t length, int32_t* done) {
    int32_t put = 0;
    const int result = write_to_pos(write_position_, buffer, length, &put);
    // The write position moves only on success, but done reports the bytes put either way.
    if (result == 0) write_position_ += put;
    *done = put;
    return result;
}

int file_rt_stream::WriteFrom(rt_stream* source, int32_t length, int32_t* moved) {
    if (source->GetKind() != kFileStreamKind) return source->ReadInto(this, length, moved);
    return CopyThroughBuffer(source, this, length, moved);
}

void file_rt_stream::ResetPositions() {
    read_position_ = 0;
    write_position_ = 0;
}

int64_t file_rt_stream::GetWritableSpace() {
    return std::numeric_limits<int64_t>::max();
}

int64_t file_rt_stream::GetReadableBytes() {
    int64_t end = 0;
    // A failed end lookup reports nothing readable; a read position past the end gives a negative
    // count.
    if (GetEndPosition(&end) != 0) return 0;
    return end - read_position_;
}

}  // namespace lumora
