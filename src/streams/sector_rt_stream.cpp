/*
 * Converts between a stream of whole sectors and a stream of only their payloads, in the direction
 * WholeSectorsAbove chooses. Positions map through WholeToPayload and PayloadToWhole, and ToLower
 * and ToUpper pick which applies. Read, Write, ReadInto and WriteFrom each wrap the caller's
 * buffer or stream in a CallerSide and run Transfer, which walks each sector's header, payload and
 * trailer from an offset inside the sector. Payload bytes pass straight between caller and lower
 * stream. Header and trailer bytes are dropped, given or written from zero vectors, or read into
 * scratch on whichever side holds them. Each transfer's answer becomes the status.
 */
#include "streams/sector_rt_stream.h"

#include <algorithm>
#include <cstring>

namespace lumora {

// The caller's end of a transfer: a memory buffer (Read, Write) or another stream (ReadInto,
// WriteFrom).
class sector_rt_stream::CallerSide {
  public:
    // A null stream selects the memory path. Memory moves forward with each step, so successive
    // calls within one transfer continue where the last stopped; scratch receives the bytes that
    // Drop reads from a stream and discards.
    CallerSide(uint8_t* memory, rt_stream* stream, std::vector<uint8_t>* scratch)
        : memory_(memory), stream_(stream), scratch_(scratch) {}

    // Consumes n bytes of the caller's data without keeping them.
    int Drop(int32_t n, int32_t* got) {
        if (stream_ == nullptr) {
            memory_ += n;
            *got = n;
            return stream_code::kOk;
        }
        *got = 0;
        // n never exceeds the rest of a header or trailer, so scratch, sized to the larger of the
        // two, holds it.
        return stream_->Read(scratch_->data(), n, got);
    }
    // Hands n bytes to the caller.
    int Give(const uint8_t* bytes, int32_t n, int32_t* put) {
        if (stream_ == nullptr) {
            std::memcpy(memory_, bytes, n);
            memory_ += n;
            *put = n;
            return stream_code::kOk;
        }
        *put = 0;
        return stream_->Write(bytes, n, put);
    }
    // Moves m payload bytes from the caller into lower.
    int ToLower(rt_stream* lower, int32_t m, int32_t* n) {
        *n = 0;
        const int result =
            stream_ == nullptr ? lower->Write(memory_, m, n) : lower->WriteFrom(stream_, m, n);
        // Memory moves on only by what the lower stream took, so the next round resumes at the
        // first untaken byte.
        if (stream_ == nullptr) memory_ += *n;
        return result;
    }
    // Moves m payload bytes from lower to the caller.
    int FromLower(rt_stream* lower, int32_t m, int32_t* n) {
        *n = 0;
        const int result =
            stream_ == nullptr ? lower->Read(memory_, m, n) : lower->ReadInto(stream_, m, n);
        if (stream_ == nullptr) memory_ += *n;
        return result;
    }
    bool IsStream() const { return stream_ != nullptr; }

  private:
    uint8_t* memory_;
    rt_stream* stream_;
    std::vector<uint8_t>* scratch_;
};

// A negative header or trailer becomes 0 and the payload at least 1, so the full sector size is at
// least 1 and the position mapping never divides by zero. header_ and trailer_ are
// value-initialized, so they hold zeros.
sector_rt_stream::sector_rt_stream(rt_stream* lower, int32_t header, int32_t payload,
                                   int32_t trailer)
    : filter_rt_stream(lower),
      header_size_(std::max(header, 0)),
      payload_size_(std::max(payload, 1)),
      trailer_size_(std::max(trailer, 0)),
      header_(header_size_),
      trailer_(trailer_size_),
      scratch_(std::max(header_size_, trailer_size_)) {}

// With header 4, payload 8 and trailer 2 (full 14), position 20 is sector 1 at offset 6, giving 8
// + 2 = 10. A position inside a header maps to its payload's start, and one inside a trailer to
// its payload's end.
int64_t sector_rt_stream::WholeToPayload(int64_t position) const {
    const int64_t sector = position / GetFullSectorSize();
    const int64_t within = position % GetFullSectorSize();
    return sector * payload_size_ + std::clamp<int64_t>(within - header_size_, 0, payload_size_);
}

// A payload position on a sector boundary maps to the start of that sector's header, not past it.
// With the sizes above, 10 maps to 14 + 4 + 2 = 20, and 8 maps to 14.
int64_t sector_rt_stream::PayloadToWhole(int64_t position) const {
    const int64_t sector = position / payload_size_;
    const int64_t within = position % payload_size_;
    return sector * GetFullSectorSize() + (within == 0 ? 0 : header_size_ + within);
}

// On the strip stream the caller sees whole sectors and the lower stream sees payloads, so upper
// positions go through WholeToPayload; on the pad stream the mapping runs the other way.
int64_t sector_rt_stream::ToLower(int64_t upper) const {
    return WholeSectorsAbove() ? WholeToPayload(upper) : PayloadToWhole(upper);
}

int64_t sector_rt_stream::ToUpper(int64_t lower) const {
    return WholeSectorsAbove() ? PayloadToWhole(lower) : WholeToPayload(lower);
}

int sector_rt_stream::SetReadPosition(int64_t position) {
    upper_read_ = position;
    return lower_->SetReadPosition(ToLower(position));
}

int64_t sector_rt_stream::GetReadPosition() {
    // Mapping a lower position back loses where the caller stands inside a header. On the strip
    // stream with the sizes above, upper 16 maps to lower 8, which maps back only to 14. Taking
    // the maximum keeps upper_read_ then, and follows the lower stream when its position maps
    // further.
    upper_read_ = std::max(upper_read_, ToUpper(lower_->GetReadPosition()));
    return upper_read_;
}

int sector_rt_stream::AdvanceReadPosition(int32_t count) {
    return SetReadPosition(GetReadPosition() + count);
}

int sector_rt_stream::read_from_pos(int64_t position, void* buffer, int32_t length, int32_t* done) {
    *done = 0;
    // Seeks the read position and reads from there, so the read position ends after the bytes
    // read.
    const int result = SetReadPosition(position);
    return result != 0 ? result : Read(buffer, length, done);
}

int sector_rt_stream::SetWritePosition(int64_t position) {
    upper_write_ = position;
    return lower_->SetWritePosition(ToLower(position));
}

int64_t sector_rt_stream::GetWritePosition() {
    upper_write_ = std::max(upper_write_, ToUpper(lower_->GetWritePosition()));
    return upper_write_;
}

int sector_rt_stream::AdvanceWritePosition(int32_t count) {
    return SetWritePosition(GetWritePosition() + count);
}

int sector_rt_stream::write_to_pos(int64_t position, const void* buffer, int32_t length,
                                   int32_t* done) {
    *done = 0;
    const int result = SetWritePosition(position);
    return result != 0 ? result : Write(buffer, length, done);
}

int64_t sector_rt_stream::GetWritableSpace() {
    // Treats the lower stream's byte count as a position from 0. On the pad stream with the sizes
    // above, 28 writable whole-sector bytes become 16 payload bytes.
    return ToUpper(lower_->GetWritableSpace());
}

int64_t sector_rt_stream::GetReadableBytes() {
    return ToUpper(lower_->GetReadableBytes());
}

int sector_rt_stream::Write(const void* buffer, int32_t length, int32_t* done) {
    CallerSide caller(const_cast<uint8_t*>(static_cast<const uint8_t*>(buffer)), nullptr,
                      &scratch_);
    // status_ takes every transfer's answer, 0 included, so a success clears an earlier error.
    return status_ = Transfer(true, caller, length, done);
}

int sector_rt_stream::WriteFrom(rt_stream* source, int32_t length, int32_t* moved) {
    CallerSide caller(nullptr, source, &scratch_);
    return status_ = Transfer(true, caller, length, moved);
}

int sector_rt_stream::Read(void* buffer, int32_t length, int32_t* done) {
    CallerSide caller(static_cast<uint8_t*>(buffer), nullptr, &scratch_);
    return status_ = Transfer(false, caller, length, done);
}

int sector_rt_stream::ReadInto(rt_stream* destination, int32_t length, int32_t* moved) {
    CallerSide caller(nullptr, destination, &scratch_);
    return status_ = Transfer(false, caller, length, moved);
}

// One loop serves all four transfers: each round handles the rest of a header, a payload and
// a trailer. Header and trailer bytes are the caller's on the whole-sector side and the lower
// stream's on the other.
int sector_rt_stream::Transfer(bool writing, CallerSide& caller, int32_t length, int32_t* done) {
    *done = 0;
    const bool parts_above = WholeSectorsAbove();
    const int64_t lower_position = writing ? lower_->GetWritePosition() : lower_->GetReadPosition();
    int64_t& upper = writing ? upper_write_ : upper_read_;
    const int32_t a = header_size_;
    const int32_t ab = header_size_ + payload_size_;
    const int32_t full = GetFullSectorSize();
    // Of two positions for the same point, the whole-sector one is never below the payload one, so
    // the larger is the whole-sector position; its remainder is the offset inside the current
    // sector.
    int32_t offset = static_cast<int32_t>(std::max(upper, lower_position) % full);

    // Moves the rest of a header or trailer [offset, end) on whichever side holds it.
    auto part = [&](const std::vector<uint8_t>& bytes, int32_t start, int32_t end,
                    int32_t* counted) -> int {
        *counted = 0;
        // rest is what remains of the current part from offset; on the whole-sector side n is cut
        // further to what the caller still asked for.
        const int32_t rest = end - offset;
        if (rest <= 0) return stream_code::kOk;
        // On the strip stream the part belongs to the caller: writing drops those bytes, reading
        // gives them from the zero vectors, and they count toward done because the caller sees
        // them.
        if (parts_above) {
            const int32_t n = std::min(rest, length - *done);
            int32_t got = 0;
            const int result = writing ? caller.Drop(n, &got)
                                       : caller.Give(bytes.data() + (offset - start), n, &got);
            *counted = got;
            offset += got;
            return result;
        }
        // On the pad stream the part belongs to the lower stream: writing sends the zero vector,
        // reading swallows the bytes into scratch. counted stays 0 because the caller sees only
        // payload.
        int32_t got = 0;
        const int result = writing ? lower_->Write(bytes.data() + (offset - start), rest, &got)
                                   : lower_->Read(scratch_.data(), rest, &got);
        offset += got;
        if (result != 0) return result;
        // A short lower write is a kWriteError. A short lower read answers kOk with offset left
        // inside the part, which makes the loop below stop.
        if (got != rest) return writing ? stream_code::kWriteError : stream_code::kOk;
        return stream_code::kOk;
    };

    bool stalled = false;
    while (*done < length && !stalled) {
        const int32_t round_start = *done;
        if (offset < a) {
            int32_t counted = 0;
            const int result = part(header_, 0, a, &counted);
            *done += counted;
            upper += counted;
            if (result != 0) return result;
            if (offset < a) break;
        }
        if (offset >= a && offset < ab && *done < length) {
            // m is capped at the payload's end, so one call never crosses into the trailer. With
            // the sizes above, offset 6 and 100 bytes still wanted gives m = 12 - 6 = 6.
            const int32_t m = std::min(length - *done, ab - offset);
            int32_t n = 0;
            const int result =
                writing ? caller.ToLower(lower_, m, &n) : caller.FromLower(lower_, m, &n);
            *done += n;
            offset += n;
            upper += n;
            if (result != 0) return result;
            // A short payload move ends the transfer; it counts as a stall only if this whole
            // round moved none of the caller's bytes.
            if (n != m) {
                stalled = *done == round_start;
                break;
            }
        }
        if (offset >= ab) {
            int32_t counted = 0;
            const int result = part(trailer_, ab, full, &counted);
            *done += counted;
            upper += counted;
            if (result != 0) return result;
            if (offset < full) break;
            // The trailer is complete, so the next round starts at the next sector's header.
            offset = 0;
        }
        stalled = *done == round_start;
    }
    // A round that moved nothing: on reading that is the end of the data; on writing from a
    // source it is the end of the source; otherwise the lower stream took nothing, which would
    // lose the caller's bytes.
    if (!stalled || !writing) return stream_code::kOk;
    // A source stream that gave nothing answers kEndOfData; one that gave some bytes before
    // running dry answers kOk, with done saying how many.
    if (caller.IsStream()) return *done == 0 ? stream_code::kEndOfData : stream_code::kOk;
    return stream_code::kWriteError;
}

}  // namespace lumora
