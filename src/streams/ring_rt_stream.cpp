/*
 * Implements a ring buffer over one malloc'd block, whose 64-bit read and write positions grow as
 * data moves and are reduced modulo size_ to find offsets. The readable byte count is their
 * difference, and each transfer asks Split for at most two spans, one up to the block's end and
 * one from its start, copies through them, then advances the matching position. The positions are
 * atomics stored with release and loaded with acquire. size_ is set only after allocation
 * succeeds, and every transfer tests size_ == 0 to answer status_ through Unusable.
 */
#include "streams/ring_rt_stream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace lumora {

ring_rt_stream::ring_rt_stream(int32_t size) {
    // Sizes of 0 or less skip malloc.
    if (size > 0) buffer_ = static_cast<uint8_t*>(std::malloc(size));
    if (buffer_ == nullptr) {
        status_ = stream_code::kOutOfMemory;
        return;
    }
    size_ = size;
}

ring_rt_stream::~ring_rt_stream() {
    // free accepts the null buffer of a ring whose allocation failed.
    std::free(buffer_);
}

// A ring whose memory could not be had moves nothing and answers its status.
int ring_rt_stream::Unusable(int32_t* count) {
    *count = 0;
    return status_;
}

int64_t ring_rt_stream::Readable() const {
    const int64_t held = write_position_.load(std::memory_order_acquire) -
                         read_position_.load(std::memory_order_acquire);
    // The difference is clamped: a read position ahead of the write position counts as 0, and a
    // lead of more than size_ counts as a full ring; e.g. write 1300, read 200, size 1000 gives
    // 1000.
    return std::clamp<int64_t>(held, 0, size_);
}

int32_t ring_rt_stream::OffsetOf(int64_t position) const {
    if (size_ <= 0) return 0;
    // C++ % keeps the dividend's sign, so negative results are shifted up; e.g. position -3 with
    // size 10 gives -3, then 7.
    const int64_t offset = position % size_;
    return static_cast<int32_t>(offset < 0 ? offset + size_ : offset);
}

void ring_rt_stream::Split(int64_t position, int32_t length, uint8_t** first, int32_t* first_length,
                           uint8_t** second, int32_t* second_length) const {
    const int32_t offset = OffsetOf(position);
    *first = buffer_ + offset;
    *second = buffer_;
    // The length must not exceed size_; e.g. size 10, position 27, length 6 gives offset 7, a
    // first span of 3 bytes at 7 and a second of 3 bytes at 0.
    if (length > size_ - offset) {
        *first_length = size_ - offset;
        *second_length = length - *first_length;
    } else {
        *first_length = length;
        *second_length = 0;
    }
}

int ring_rt_stream::SetReadPosition(int64_t position) {
    read_position_.store(position, std::memory_order_release);
    return stream_code::kOk;
}

int ring_rt_stream::SetWritePosition(int64_t position) {
    write_position_.store(position, std::memory_order_release);
    return stream_code::kOk;
}

int ring_rt_stream::AdvanceReadPosition(int32_t count) {
    // The position is loaded and stored separately, not added atomically, so only one thread at a
    // time may advance each position.
    read_position_.store(read_position_.load(std::memory_order_relaxed) + count,
                         std::memory_order_release);
    return stream_code::kOk;
}

int ring_rt_stream::AdvanceWritePosition(int32_t count) {
    write_position_.store(write_position_.load(std::memory_order_relaxed) + count,
                          std::memory_order_release);
    return stream_code::kOk;
}

void ring_rt_stream::ResetPositions() {
    read_position_.store(0, std::memory_order_release);
    write_position_.store(0, std::memory_order_release);
}

int ring_rt_stream::LocateWriteRegions(int64_t position, int32_t* length, uint8_t** first,
                                       int32_t* first_length, uint8_t** second,
                                       int32_t* second_length) {
    *length = std::clamp(*length, 0, size_);
    // Located spans are limited only by the ring's size, not by readable or writable space, so
    // they may cover bytes the reader has not yet consumed.
    Split(position, *length, first, first_length, second, second_length);
    return stream_code::kOk;
}

int ring_rt_stream::LocateReadRegions(int64_t position, int32_t* length, uint8_t** first,
                                      int32_t* first_length, uint8_t** second,
                                      int32_t* second_length) {
    // Reading and writing at a position map it to spans the same way.
    return LocateWriteRegions(position, length, first, first_length, second, second_length);
}

int ring_rt_stream::GetWriteRegions(int32_t* length, uint8_t** first, int32_t* first_length,
                                    uint8_t** second, int32_t* second_length) {
    *length = static_cast<int32_t>(std::clamp<int64_t>(*length, 0, GetWritableSpace()));
    Split(GetWritePosition(), *length, first, first_length, second, second_length);
    return stream_code::kOk;
}

int ring_rt_stream::GetWriteRegion(int32_t* length, uint8_t** region) {
    const int32_t offset = OffsetOf(GetWritePosition());
    *length = static_cast<int32_t>(std::clamp<int64_t>(*length, 0, GetWritableSpace()));
    *length = std::min(*length, size_ - offset);
    *region = buffer_ + offset;
    return stream_code::kOk;
}

int ring_rt_stream::GetReadRegions(int32_t* length, uint8_t** first, int32_t* first_length,
                                   uint8_t** second, int32_t* second_length) {
    *length = static_cast<int32_t>(std::clamp<int64_t>(*length, 0, Readable()));
    Split(GetReadPosition(), *length, first, first_length, second, second_length);
    return stream_code::kOk;
}

int ring_rt_stream::GetReadRegion(int32_t* length, uint8_t** region) {
    const int32_t offset = OffsetOf(GetReadPosition());
    *length = static_cast<int32_t>(std::clamp<int64_t>(*length, 0, Readable()));
    *length = std::min(*length, size_ - offset);
    *region = buffer_ + offset;
    return stream_code::kOk;
}

int ring_rt_stream::Write(const void* buffer, int32_t length, int32_t* done) {
    if (size_ == 0) return Unusable(done);
    uint8_t* first;
    uint8_t* second;
    int32_t first_length, second_length;
    *done = length;
    // *done starts as the request and is cut to the writable space, so a full ring writes 0 bytes
    // and still answers kOk.
    GetWriteRegions(done, &first, &first_length, &second, &second_length);
    std::memcpy(first, buffer, first_length);
    if (second_length > 0)
        std::memcpy(second, static_cast<const uint8_t*>(buffer) + first_length, second_length);
    // The write position moves only after the copy, and its release store lets a reader that loads
    // it see the copied bytes.
    if (*done > 0) AdvanceWritePosition(*done);
    return stream_code::kOk;
}

int ring_rt_stream::WriteZeros(int32_t count, int32_t* done) {
    if (size_ == 0) return Unusable(done);
    uint8_t* first;
    uint8_t* second;
    int32_t first_length, second_length;
    *done = count;
    GetWriteRegions(done, &first, &first_length, &second, &second_length);
    std::memset(first, 0, first_length);
    if (second_length > 0) std::memset(second, 0, second_length);
    if (*done > 0) AdvanceWritePosition(*done);
    return stream_code::kOk;
}

int ring_rt_stream::Read(void* buffer, int32_t length, int32_t* done) {
    if (size_ == 0) return Unusable(done);
    uint8_t* first;
    uint8_t* second;
    int32_t first_length, second_length;
    *done = length;
    // The count is cut to the readable bytes, so an empty ring reads 0 and answers kOk.
    GetReadRegions(done, &first, &first_length, &second, &second_length);
    std::memcpy(buffer, first, first_length);
    if (second_length > 0)
        std::memcpy(static_cast<uint8_t*>(buffer) + first_length, second, second_length);
    if (*done > 0) AdvanceReadPosition(*done);
    return stream_code::kOk;
}

int ring_rt_stream::write_to_pos(int64_t position, const void* buffer, int32_t length,
                                 int32_t* done) {
    if (size_ == 0) return Unusable(done);
    uint8_t* first;
    uint8_t* second;
    int32_t first_length, second_length;
    *done = length;
    // The write position is not moved, so bytes written here become readable only once it passes
    // them.
    LocateWriteRegions(position, done, &first, &first_length, &second, &second_length);
    std::memcpy(first, buffer, first_length);
    if (second_length > 0)
        std::memcpy(second, static_cast<const uint8_t*>(buffer) + first_length, second_length);
    return stream_code::kOk;
}

int ring_rt_stream::read_from_pos(int64_t position, void* buffer, int32_t length, int32_t* done) {
    if (size_ == 0) return Unusable(done);
    uint8_t* first;
    uint8_t* second;
    int32_t first_length, second_length;
    *done = static_cast<int32_t>(
        std::clamp<int64_t>(GetWritePosition() - position, 0, std::max(length, 0)));
    LocateReadRegions(position, done, &first, &first_length, &second, &second_length);
    std::memcpy(buffer, first, first_length);
    if (second_length > 0)
        std::memcpy(static_cast<uint8_t*>(buffer) + first_length, second, second_length);
    return stream_code::kOk;
}

int ring_rt_stream::WriteFrom(rt_stream* source, int32_t length, int32_t* moved) {
    if (size_ == 0) return Unusable(moved);
    *moved = 0;
    // A request of 0 or less answers kOk before the source is read.
    if (length <= 0) return stream_code::kOk;
    uint8_t* first;
    uint8_t* second;
    int32_t first_length, second_length;
    int32_t wanted = length;
    GetWriteRegions(&wanted, &first, &first_length, &second, &second_length);
    int32_t got = 0;
    // The source reads straight into the ring's spans, so no intermediate copy is made.
    int result = source->Read(first, first_length, &got);
    KeepTransferStatus(result);
    // A source that gives nothing answers its own error, or end of data when it reported none.
    if (got <= 0) return result != 0 ? result : stream_code::kEndOfData;
    AdvanceWritePosition(got);
    *moved = got;
    // A short first read, an error or a span that does not wrap ends the transfer without touching
    // the second span.
    if (got < first_length || result != 0 || second_length == 0) return result;
    got = 0;
    result = source->Read(second, second_length, &got);
    KeepTransferStatus(result);
    if (got > 0) {
        AdvanceWritePosition(got);
        *moved += got;
    }
    return result;
}

int ring_rt_stream::ReadInto(rt_stream* destination, int32_t length, int32_t* moved) {
    if (size_ == 0) return Unusable(moved);
    *moved = 0;
    uint8_t* first;
    uint8_t* second;
    int32_t first_length, second_length;
    int32_t wanted = length;
    GetReadRegions(&wanted, &first, &first_length, &second, &second_length);
    // With nothing readable, status_ is answered, not an end-of-data code.
    if (wanted <= 0) return status_;
    int32_t put = 0;
    int result = destination->Write(first, first_length, &put);
    KeepTransferStatus(result);
    if (put > 0) {
        // Bytes the destination accepted are consumed even when it also answers an error.
        AdvanceReadPosition(put);
        *moved = put;
    }
    // The second span is written only after the first was taken whole and without error.
    if (put < first_length || result != 0 || second_length == 0) return result;
    put = 0;
    result = destination->Write(second, second_length, &put);
    KeepTransferStatus(result);
    if (put > 0) {
        AdvanceReadPosition(put);
        *moved += put;
    }
    return result;
}

}  // namespace lumora
