/*
 * Puts lazily made rings between callers and a lower stream. Reads go through a read ring that
 * Fill tops up from the lower stream, and writes collect in a write ring that Prepare drains. In
 * both cases the lower transfer is sized to end on a multiple of half the ring. read_position_ and
 * write_position_ are the caller's positions, re-synced on each call with the ring or, for a side
 * without a ring, with the lower stream. A side of size 0, or whose ring could not be made, passes
 * straight through, and end_of_data_ records where the lower stream last ran short.
 */
#include "streams/buffered_rt_stream.h"

#include <algorithm>

namespace lumora {

namespace {

// position with the bits of (half - 1) cleared: a multiple of half when half is a power of two.
int64_t AlignDown(int64_t position, int32_t half) {
    // Sizes below 4 give a half of 0 or 1, and the position is then left as it is.
    if (half <= 1) return position;
    return position & ~static_cast<int64_t>(half - 1);
}

}  // namespace

buffered_rt_stream::buffered_rt_stream(rt_stream* lower, int32_t read_size, int32_t write_size,
                                       ring_rt_stream* shared_ring)
    : lower_(lower),
      read_size_(std::max(read_size, 0)),
      write_size_(std::max(write_size, 0)),
      shared_ring_(shared_ring) {
    // Start where the lower stream stands, so that a file opened for appending is appended to.
    if (lower_ != nullptr) {
        // The rings are made only on first use and start empty at these positions.
        read_position_ = lower_->GetReadPosition();
        write_position_ = lower_->GetWritePosition();
    }
}

buffered_rt_stream::~buffered_rt_stream() {
    status_ = Flush();
}

ring_rt_stream* buffered_rt_stream::ReadRing() {
    if (read_size_ == 0) return nullptr;
    if (own_read_ring_) return own_read_ring_.get();
    // The shared ring serves this side whenever no own ring exists, so with both sizes set,
    // reading and writing use the same ring.
    if (shared_ring_ != nullptr) return shared_ring_;
    auto ring = std::make_unique<ring_rt_stream>(read_size_);
    if (ring->GetStatus() != 0) {
        // Clearing the size makes every later call treat this side as unbuffered instead of
        // retrying the allocation.
        read_size_ = 0;
        return nullptr;
    }
    // The new ring starts empty at the caller's position, so the first Fill loads from there.
    ring->SetReadPosition(read_position_);
    ring->SetWritePosition(read_position_);
    own_read_ring_ = std::move(ring);
    return own_read_ring_.get();
}

ring_rt_stream* buffered_rt_stream::WriteRing() {
    if (write_size_ == 0) return nullptr;
    if (own_write_ring_) return own_write_ring_.get();
    if (shared_ring_ != nullptr) return shared_ring_;
    auto ring = std::make_unique<ring_rt_stream>(write_size_);
    if (ring->GetStatus() != 0) {
        write_size_ = 0;
        return nullptr;
    }
    // Empty at write_position_, so pending bytes are counted from where the caller writes.
    ring->SetReadPosition(write_position_);
    ring->SetWritePosition(write_position_);
    own_write_ring_ = std::move(ring);
    return own_write_ring_.get();
}

// Reading.

int buffered_rt_stream::Fill() {
    // Brings the ring in line with read_position_, then reads from the lower stream into the
    // ring's free space.
    ring_rt_stream* ring = ReadRing();
    if (lower_ == nullptr || ring == nullptr) return stream_code::kOk;
    const int64_t ring_read = ring->GetReadPosition();
    // Seeking back discards the buffered bytes: the ring restarts empty at the new position.
    if (read_position_ < ring_read) {
        ring->SetReadPosition(read_position_);
        ring->SetWritePosition(read_position_);
    } else if (read_position_ > ring_read) {
        // Seeking forward skips buffered bytes; if none are left, the write end moves as well, so
        // the ring restarts at the position.
        ring->SetReadPosition(read_position_);
        if (ring->GetReadableBytes() == 0) ring->SetWritePosition(read_position_);
    }
    const int64_t ring_write = ring->GetWritePosition();
    // The lower stream must stand where the ring's data ends, because the bytes it delivers are
    // appended there.
    if (ring_write != lower_->GetReadPosition()) lower_->SetReadPosition(ring_write);
    // Past the recorded end of data nothing more is requested.
    if (ring_write >= end_of_data_) return stream_code::kOk;
    const int64_t space = ring->GetWritableSpace();
    const int64_t target = std::min(ring_write + space, end_of_data_);
    // wanted makes the read end on a multiple of half the ring, or at the end of data. Example:
    // read_size_ 65536, empty ring at 10000 with 65536 free: target 75536 aligns down to 65536, so
    // 65536 - 10000 = 55536 bytes are read, ending at 65536.
    const int64_t wanted =
        std::min(space - (target - AlignDown(target, read_size_ / 2)), end_of_data_ - ring_write);
    if (wanted <= 0) return stream_code::kOk;
    int32_t got = 0;
    int result = ring->WriteFrom(lower_, static_cast<int32_t>(wanted), &got);
    if (result == stream_code::kEndOfData) result = stream_code::kOk;
    // A short read marks the end of the lower data, so later Fills stop asking until
    // ResetPositions clears it.
    if (got < wanted) end_of_data_ = ring->GetWritePosition();
    return result;
}

template <class Step>
int buffered_rt_stream::ReadLoop(int32_t length, int32_t* done, Step step) {
    // Each pass refills first so the step finds the bytes at read_position_. A step that moves
    // nothing ends the loop with its result, and read_position_ follows the ring after every move.
    ring_rt_stream* ring = ReadRing();
    *done = 0;
    while (*done < length) {
        if (const int result = Fill(); result != 0) return result;
        int32_t got = 0;
        const int result = step(ring, length - *done, &got);
        if (got <= 0) return result;
        *done += got;
        read_position_ = ring->GetReadPosition();
        if (result != 0) return result;
    }
    return stream_code::kOk;
}

int buffered_rt_stream::Read(void* buffer, int32_t length, int32_t* done) {
    // Without a read ring the read goes straight to the lower stream, and read_position_ copies
    // its position afterwards.
    if (ReadRing() == nullptr) {
        *done = 0;
        if (lower_ == nullptr) return stream_code::kUnsupported;
        const int result = lower_->Read(buffer, length, done);
        read_position_ = lower_->GetReadPosition();
        return result;
    }
    auto* cursor = static_cast<uint8_t*>(buffer);
    // cursor lives outside the lambda so that it advances across the passes of the loop.
    return ReadLoop(length, done, [&](ring_rt_stream* ring, int32_t wanted, int32_t* got) {
        const int result = ring->Read(cursor, wanted, got);
        cursor += *got;
        return result;
    });
}

int buffered_rt_stream::ReadInto(rt_stream* destination, int32_t length, int32_t* moved) {
    if (ReadRing() == nullptr) {
        *moved = 0;
        if (lower_ == nullptr) return stream_code::kUnsupported;
        const int result = lower_->ReadInto(destination, length, moved);
        read_position_ = lower_->GetReadPosition();
        return result;
    }
    return ReadLoop(length, moved, [&](ring_rt_stream* ring, int32_t wanted, int32_t* got) {
        return ring->ReadInto(destination, wanted, got);
    });
}

int buffered_rt_stream::SetReadPosition(int64_t position) {
    read_position_ = position;
    // With a ring, Fill moves the ring to the position and sets the lower stream to the end of the
    // ring's data.
    if (ReadRing() != nullptr) return Fill();
    return lower_ != nullptr ? lower_->SetReadPosition(position) : stream_code::kUnsupported;
}

int buffered_rt_stream::AdvanceReadPosition(int32_t count) {
    read_position_ += count;
    if (ReadRing() != nullptr) return Fill();
    if (lower_ == nullptr) return stream_code::kOk;
    const int result = lower_->AdvanceReadPosition(count);
    read_position_ = lower_->GetReadPosition();
    return result;
}

int64_t buffered_rt_stream::GetReadPosition() {
    // Without a read ring the lower stream's position is the current one, so it is copied back
    // first.
    if (ReadRing() == nullptr && lower_ != nullptr) read_position_ = lower_->GetReadPosition();
    return read_position_;
}

int buffered_rt_stream::read_from_pos(int64_t position, void* buffer, int32_t length,
                                      int32_t* done) {
    ring_rt_stream* ring = ReadRing();
    // The ring serves the read only when the whole range is buffered; a partly buffered range is
    // read from the lower stream in full.
    if (ring != nullptr && position >= ring->GetReadPosition() &&
        position + length <= ring->GetWritePosition())
        return ring->read_from_pos(position, buffer, length, done);
    if (lower_ == nullptr) return stream_code::kUnsupported;
    return lower_->read_from_pos(position, buffer, length, done);
}

int buffered_rt_stream::LocateReadRegions(int64_t position, int32_t* length, uint8_t** first,
                                          int32_t* first_length, uint8_t** second,
                                          int32_t* second_length) {
    if (ring_rt_stream* ring = ReadRing())
        return ring->LocateReadRegions(position, length, first, first_length, second,
                                       second_length);
    if (lower_ == nullptr) return stream_code::kUnsupported;
    return lower_->LocateReadRegions(position, length, first, first_length, second, second_length);
}

int buffered_rt_stream::GetReadRegions(int32_t* length, uint8_t** first, int32_t* first_length,
                                       uint8_t** second, int32_t* second_length) {
    if (ring_rt_stream* ring = ReadRing()) {
        // Fill runs first so the regions cover as much as possible; its error is answered, but the
        // regions are still filled in.
        const int result = Fill();
        const int regions =
            ring->GetReadRegions(length, first, first_length, second, second_length);
        return result != 0 ? result : regions;
    }
    if (lower_ == nullptr) return stream_code::kUnsupported;
    return lower_->GetReadRegions(length, first, first_length, second, second_length);
}

int buffered_rt_stream::GetReadRegion(int32_t* length, uint8_t** region) {
    if (ring_rt_stream* ring = ReadRing()) {
        const int result = Fill();
        const int regions = ring->GetReadRegion(length, region);
        return result != 0 ? result : regions;
    }
    if (lower_ == nullptr) return stream_code::kUnsupported;
    return lower_->GetReadRegion(length, region);
}

// Writing.

int buffered_rt_stream::Flush() {
    // With no lower stream there is nothing to push to, so this answers 0.
    ring_rt_stream* ring = lower_ != nullptr ? WriteRing() : nullptr;
    if (ring == nullptr) return stream_code::kOk;
    const int64_t pending = ring->GetReadableBytes();
    if (pending <= 0) return stream_code::kOk;
    int32_t moved = 0;
    // What the lower stream does not take stays pending in the ring.
    const int result = ring->ReadInto(lower_, static_cast<int32_t>(pending), &moved);
    if (result != 0) return result;
    // A short transfer without an error still counts as a failure, since bytes remain pending.
    return moved < pending ? stream_code::kWriteError : stream_code::kOk;
}

int buffered_rt_stream::Prepare() {
    // Runs before each write step: it pushes older pending bytes to the lower stream to make room,
    // keeping back only the tail past the last half-ring boundary.
    ring_rt_stream* ring = WriteRing();
    if (lower_ == nullptr || ring == nullptr) return stream_code::kOk;
    // A position other than the end of the pending bytes starts a new run: the pending bytes
    // go out first, so that nothing is written at the wrong place.
    if (write_position_ != ring->GetWritePosition()) {
        if (const int result = Flush(); result != 0) return result;
        ring->SetReadPosition(write_position_);
        ring->SetWritePosition(write_position_);
    }
    const int64_t ring_read = ring->GetReadPosition();
    // The lower stream must stand where the oldest pending byte belongs.
    if (ring_read != lower_->GetWritePosition()) lower_->SetWritePosition(ring_read);
    // Example: write_size_ 65536, 40000 bytes pending from 0, write_position_ 40000: this aligns
    // down to 32768, so n = 40000 - 7232 = 32768, and the lower write ends at 32768 while 7232
    // bytes wait.
    const int64_t n =
        ring->GetReadableBytes() - (write_position_ - AlignDown(write_position_, write_size_ / 2));
    if (n <= 0) return stream_code::kOk;
    int32_t moved = 0;
    return ring->ReadInto(lower_, static_cast<int32_t>(n), &moved);
}

template <class Step>
int buffered_rt_stream::WriteLoop(int32_t length, int32_t* done, Step step) {
    ring_rt_stream* ring = WriteRing();
    *done = 0;
    int result = stream_code::kOk;
    while (*done < length) {
        // Taken from the ring before Prepare, so a plain append is not mistaken for a new run and
        // flushed.
        write_position_ = ring->GetWritePosition();
        if (result = Prepare(); result != 0) break;
        int32_t took = 0;
        result = step(ring, length - *done, &took);
        write_position_ = ring->GetWritePosition();
        // A step that took nothing ends the loop with its result, even when that result is 0.
        if (took <= 0) break;
        *done += took;
        if (result != 0) break;
    }
    return result;
}

int buffered_rt_stream::Write(const void* buffer, int32_t length, int32_t* done) {
    if (WriteRing() == nullptr) {
        *done = 0;
        if (lower_ == nullptr) return stream_code::kUnsupported;
        const int result = lower_->Write(buffer, length, done);
        write_position_ = lower_->GetWritePosition();
        return result;
    }
    const auto* cursor = static_cast<const uint8_t*>(buffer);
    return WriteLoop(length, done, [&](ring_rt_stream* ring, int32_t wanted, int32_t* took) {
        const int result = ring->Write(cursor, wanted, took);
        cursor += *took;
        return result;
    });
}

int buffered_rt_stream::WriteFrom(rt_stream* source, int32_t length, int32_t* moved) {
    if (WriteRing() == nullptr) {
        *moved = 0;
        if (lower_ == nullptr) return stream_code::kUnsupported;
        const int result = lower_->WriteFrom(source, length, moved);
        write_position_ = lower_->GetWritePosition();
        return result;
    }
    const int result =
        WriteLoop(length, moved, [&](ring_rt_stream* ring, int32_t wanted, int32_t* took) {
            return ring->WriteFrom(source, wanted, took);
        });
    // The source running out is a normal end of copying, not an error.
    return result == stream_code::kEndOfData ? stream_code::kOk : result;
}

int buffered_rt_stream::WriteZeros(int32_t count, int32_t* done) {
    if (WriteRing() == nullptr) {
        *done = 0;
        if (lower_ == nullptr) return stream_code::kUnsupported;
        const int result = lower_->WriteZeros(count, done);
        write_position_ = lower_->GetWritePosition();
        return result;
    }
    return WriteLoop(count, done, [&](ring_rt_stream* ring, int32_t wanted, int32_t* took) {
        return ring->WriteZeros(wanted, took);
    });
}

int buffered_rt_stream::SetWritePosition(int64_t position) {
    write_position_ = position;
    if (WriteRing() != nullptr) return Prepare();
    // Without any lower stream the position is still recorded and 0 is answered.
    return lower_ != nullptr ? lower_->SetWritePosition(position) : stream_code::kOk;
}

int buffered_rt_stream::AdvanceWritePosition(int32_t count) {
    write_position_ += count;
    if (WriteRing() != nullptr) return Prepare();
    if (lower_ == nullptr) return stream_code::kOk;
    const int result = lower_->AdvanceWritePosition(count);
    write_position_ = lower_->GetWritePosition();
    return result;
}

int64_t buffered_rt_stream::GetWritePosition() {
    // The write ring's end is the position, so bytes handed out by GetWriteRegions are counted.
    if (ring_rt_stream* ring = WriteRing()) return ring->GetWritePosition();
    return lower_ != nullptr ? lower_->GetWritePosition() : write_position_;
}

int buffered_rt_stream::write_to_pos(int64_t position, const void* buffer, int32_t length,
                                     int32_t* done) {
    if (lower_ == nullptr) return stream_code::kUnsupported;
    return lower_->write_to_pos(position, buffer, length, done);
}

int buffered_rt_stream::LocateWriteRegions(int64_t position, int32_t* length, uint8_t** first,
                                           int32_t* first_length, uint8_t** second,
                                           int32_t* second_length) {
    if (ring_rt_stream* ring = WriteRing())
        return ring->LocateWriteRegions(position, length, first, first_length, second,
                                        second_length);
    if (lower_ == nullptr) return stream_code::kUnsupported;
    return lower_->LocateWriteRegions(position, length, first, first_length, second, second_length);
}

int buffered_rt_stream::GetWriteRegions(int32_t* length, uint8_t** first, int32_t* first_length,
                                        uint8_t** second, int32_t* second_length) {
    ring_rt_stream* ring = WriteRing();
    if (ring == nullptr) {
        if (lower_ == nullptr) return stream_code::kUnsupported;
        return lower_->GetWriteRegions(length, first, first_length, second, second_length);
    }
    // A request larger than the free space flushes first to make room; a flush error hands out no
    // region.
    if (*length > ring->GetWritableSpace()) {
        if (const int result = Flush(); result != 0) {
            *length = 0;
            return result;
        }
    }
    ring->GetWriteRegions(length, first, first_length, second, second_length);
    // The caller owns the regions it fills.
    ring->AdvanceWritePosition(*length);
    write_position_ = ring->GetWritePosition();
    return stream_code::kOk;
}

int buffered_rt_stream::GetWriteRegion(int32_t* length, uint8_t** region) {
    ring_rt_stream* ring = WriteRing();
    if (ring == nullptr) {
        if (lower_ == nullptr) return stream_code::kUnsupported;
        return lower_->GetWriteRegion(length, region);
    }
    if (*length > ring->GetWritableSpace()) {
        if (const int result = Flush(); result != 0) {
            *length = 0;
            return result;
        }
    }
    ring->GetWriteRegion(length, region);
    ring->AdvanceWritePosition(*length);
    write_position_ = ring->GetWritePosition();
    return stream_code::kOk;
}

// Whole stream.

void buffered_rt_stream::ResetPositions() {
    // Pending bytes go out before the positions drop back to 0; a flush error is kept in status_.
    status_ = Flush();
    if (lower_ != nullptr) lower_->ResetPositions();
    if (own_read_ring_) own_read_ring_->ResetPositions();
    if (own_write_ring_) own_write_ring_->ResetPositions();
    if (shared_ring_ != nullptr) shared_ring_->ResetPositions();
    read_position_ = 0;
    write_position_ = 0;
    // Clearing the recorded end lets Fill read from the lower stream again.
    end_of_data_ = std::numeric_limits<int64_t>::max();
}

int buffered_rt_stream::Close() {
    const int result = Flush();
    // On a flush error the write ring is kept, so its pending bytes stay for a later Flush.
    if (result != 0) status_ = result;
    own_read_ring_.reset();
    if (result == 0) own_write_ring_.reset();
    return result;
}

int64_t buffered_rt_stream::GetWritableSpace() {
    if (lower_ == nullptr) return 0;
    ring_rt_stream* ring = WriteRing();
    // Pending bytes will take lower space when flushed, so they are subtracted.
    return lower_->GetWritableSpace() - (ring != nullptr ? ring->GetReadableBytes() : 0);
}

int64_t buffered_rt_stream::GetReadableBytes() {
    if (lower_ == nullptr) return 0;
    ring_rt_stream* ring = ReadRing();
    // Buffered bytes not yet read count alongside what the lower stream still has.
    return lower_->GetReadableBytes() + (ring != nullptr ? ring->GetReadableBytes() : 0);
}

int buffered_rt_stream::GetKind() {
    if (ring_rt_stream* ring = ReadRing()) return ring->GetKind();
    if (ring_rt_stream* ring = WriteRing()) return ring->GetKind();
    if (lower_ != nullptr) return lower_->GetKind();
    return kOtherStreamKind;
}

int buffered_rt_stream::ReserveBandwidth(int32_t rate, int32_t size) {
    return lower_ != nullptr ? lower_->ReserveBandwidth(rate, size) : stream_code::kUnsupported;
}

}  // namespace lumora
