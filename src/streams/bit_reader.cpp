#include "streams/bit_reader.h"

#include <algorithm>
#include <cstring>

#include "runtime/byte_order.h"

namespace lumora {

namespace {

// Entry n is 2^n - 1.
constexpr uint32_t Mask(int32_t n) {
    return n >= 32 ? 0xFFFFFFFFu : (1u << n) - 1u;
}

// Slack behind the window so that a word taken at any cursor the parsers may leave stays
// inside the allocation.
constexpr int32_t kSlack = 8;

}  // namespace

BitReader::BitReader(rt_stream* source)
    : stream_(source), window_(new uint8_t[kWindowSize + kSlack]()) {
    load_position_ = byte_position_ = stream_->GetReadPosition();
    end_ = load_position_ + std::max<int64_t>(stream_->GetReadableBytes(), 0);
    Load(0, std::min<int64_t>(kWindowSize, end_ - load_position_));
}

// Reads want bytes at the load position into the window at offset; a short read ends the data
// there and a failed one too, so that no stale byte is taken for stream data. The window after
// the bytes that arrived is cleared, so that a field reaching past the end reads zeros.
int32_t BitReader::Load(int32_t offset, int64_t want) {
    want = std::clamp<int64_t>(want, 0, kWindowSize - offset);
    int32_t got = 0;
    if (want > 0) {
        status_ = stream_->read_from_pos(load_position_, window_.get() + offset,
                                         static_cast<int32_t>(want), &got);
        got = std::clamp<int32_t>(got, 0, static_cast<int32_t>(want));
    } else {
        status_ = 0;
    }
    if (status_ == 0) load_position_ += got;
    if (status_ != 0 || got < want) end_ = load_position_;
    std::memset(window_.get() + offset + got, 0, kWindowSize - offset - got);
    return got;
}

// A field of up to 32 bits starting anywhere in the byte at the cursor ends within the 5 bytes
// from the cursor; 8 are taken so that one shift serves every width and alignment.
uint64_t BitReader::Word64BE() const {
    const uint8_t* p = window_.get() + cursor_;
    return (uint64_t{ReadBig32(p)} << 32) | ReadBig32(p + 4);
}

uint32_t BitReader::WordLE() const {
    const uint8_t* p = window_.get() + cursor_;
    return (uint32_t{p[3]} << 24) | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
}

int32_t BitReader::PeekBits(int32_t n) const {
    n = std::min(n, 32);
    if (n <= 0) return 0;
    // The unread bits of the byte at the cursor are the lowest bits_left of its 8.
    return static_cast<int32_t>((Word64BE() >> (bits_left_ + 56 - n)) & Mask(n));
}

int32_t BitReader::PeekBitsLE(int32_t n) const {
    return static_cast<int32_t>((WordLE() >> ((bits_left_ - n + 24) & 31)) & Mask(n));
}

void BitReader::NoteField(int32_t n) {
    const int64_t next_bit = byte_position_ * 8 + (8 - bits_left_);
    if (next_bit + std::max(n, 0) > end_ * 8) past_end_ = true;
}

void BitReader::Advance(int32_t n) {
    int32_t b = bits_left_ - n;
    if (b < 0) {
        SkipBytes(static_cast<uint32_t>(-b / 8 + 1));
        b = 8 - (-b % 8);
    }
    bits_left_ = b;
}

int32_t BitReader::GetBits(int32_t n) {
    n = std::clamp(n, 0, 32);
    const int32_t value = PeekBits(n);
    NoteField(n);
    Advance(n);
    return value;
}

int32_t BitReader::GetBitsLE(int32_t n) {
    n = std::clamp(n, 0, 32);
    const int32_t value = PeekBitsLE(n);
    NoteField(n);
    Advance(n);
    return value;
}

void BitReader::SkipBytes(uint32_t n) {
    byte_position_ += n;
    if (byte_position_ > end_) past_end_ = true;
    const int64_t next = static_cast<int64_t>(cursor_) + n;
    if (next > kRefillMark) {
        // Past the window: the bytes between are skipped without loading them.
        if (next > kWindowSize) {
            load_position_ += next - kWindowSize;
            cursor_ = kWindowSize;
        } else {
            cursor_ = static_cast<int32_t>(next);
        }
        Refill();
    } else {
        cursor_ = static_cast<int32_t>(next);
    }
    bits_left_ = 8;
}

void BitReader::AlignToByte() {
    if (bits_left_ != 8) SkipBytes(1);
}

void BitReader::Refill() {
    int32_t kept = 0;
    if (cursor_ < kWindowSize) {
        kept = kWindowSize - cursor_;
        std::memmove(window_.get(), window_.get() + cursor_, kept);
    } else if (cursor_ > kWindowSize) {
        load_position_ += cursor_ - kWindowSize;
    }
    cursor_ = 0;
    Load(kept, std::min<int64_t>(kWindowSize - kept, end_ - load_position_));
}

void BitReader::Seek(int64_t position) {
    cursor_ = 0;
    load_position_ = position;
    byte_position_ = position;
    past_end_ = false;
    Load(0, std::min<int64_t>(kWindowSize, end_ - load_position_));
}

bool BitReader::NextStartCode() {
    for (;;) {
        // Only the loaded bytes before the end of the data are searched.
        const int64_t valid = std::min<int64_t>(kWindowSize - cursor_, Remaining());
        if (valid < 3) {
            if (Remaining() < 3) {
                SkipBytes(static_cast<uint32_t>(std::max<int64_t>(Remaining(), 0)));
                return false;
            }
            Refill();
            continue;
        }
        const uint8_t* base = window_.get() + cursor_;
        const uint8_t* p = base + 2;
        const uint8_t* last = base + valid;
        while (p < last) {
            p = static_cast<const uint8_t*>(std::memchr(p, 1, last - p));
            if (p == nullptr) break;
            if (p[-1] == 0 && p[-2] == 0) {
                SkipBytes(static_cast<uint32_t>(p - 2 - base));
                return true;
            }
            p += 1;
        }
        // Keep the last two bytes: a prefix may straddle the window's edge.
        SkipBytes(static_cast<uint32_t>(valid - 2));
        if (Remaining() < 3) {
            SkipBytes(static_cast<uint32_t>(std::max<int64_t>(Remaining(), 0)));
            return false;
        }
        if (cursor_ + 3 > kWindowSize) Refill();
    }
}

}  // namespace lumora
