#include "streams/bit_reader.h"

#include <algorithm>
#include <cstring>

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
    : stream(source), window(new uint8_t[kWindowSize + kSlack]()) {
    load_position = byte_position = stream->GetReadPosition();
    end = load_position + std::max<int64_t>(stream->GetReadableBytes(), 0);
    Load(0, std::min<int64_t>(kWindowSize, end - load_position));
}

// Reads want bytes at the load position into the window at offset; a short read ends the data
// there and a failed one too, so that no stale byte is taken for stream data.
int32_t BitReader::Load(int32_t offset, int64_t want) {
    want = std::clamp<int64_t>(want, 0, kWindowSize - offset);
    int32_t got = 0;
    if (want > 0) {
        status = stream->read_from_pos(load_position, window.get() + offset,
                                       static_cast<int32_t>(want), &got);
        got = std::clamp<int32_t>(got, 0, static_cast<int32_t>(want));
    } else {
        status = 0;
    }
    if (status == 0) load_position += got;
    if (status != 0 || got < want) {
        end = load_position;
        std::memset(window.get() + offset + got, 0, kWindowSize - offset - got);
    }
    return got;
}

uint32_t BitReader::WordBE() const {
    const uint8_t* p = window.get() + cursor;
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

uint32_t BitReader::WordLE() const {
    const uint8_t* p = window.get() + cursor;
    return (uint32_t{p[3]} << 24) | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
}

int32_t BitReader::PeekBits(int32_t n) const {
    return static_cast<int32_t>((WordBE() >> ((bits_left - n + 24) & 31)) & Mask(n));
}

int32_t BitReader::PeekBitsLE(int32_t n) const {
    return static_cast<int32_t>((WordLE() >> ((bits_left - n + 24) & 31)) & Mask(n));
}

void BitReader::Advance(int32_t n) {
    int32_t b = bits_left - n;
    if (b < 0) {
        SkipBytes(static_cast<uint32_t>(-b / 8 + 1));
        b = 8 - (-b % 8);
    }
    bits_left = b;
}

int32_t BitReader::GetBits(int32_t n) {
    const int32_t value = PeekBits(n);
    Advance(n);
    return value;
}

int32_t BitReader::GetBitsLE(int32_t n) {
    const int32_t value = PeekBitsLE(n);
    Advance(n);
    return value;
}

void BitReader::SkipBytes(uint32_t n) {
    byte_position += n;
    const int64_t next = static_cast<int64_t>(cursor) + n;
    if (next > kRefillMark) {
        // Past the window: the bytes between are skipped without loading them.
        if (next > kWindowSize) {
            load_position += next - kWindowSize;
            cursor = kWindowSize;
        } else {
            cursor = static_cast<int32_t>(next);
        }
        Refill();
    } else {
        cursor = static_cast<int32_t>(next);
    }
    bits_left = 8;
}

void BitReader::AlignToByte() {
    if (bits_left != 8) SkipBytes(1);
}

void BitReader::Refill() {
    int32_t kept = 0;
    if (cursor < kWindowSize) {
        kept = kWindowSize - cursor;
        std::memmove(window.get(), window.get() + cursor, kept);
    } else if (cursor > kWindowSize) {
        load_position += cursor - kWindowSize;
    }
    cursor = 0;
    Load(kept, std::min<int64_t>(kWindowSize - kept, end - load_position));
}

void BitReader::Seek(int64_t position) {
    cursor = 0;
    load_position = position;
    byte_position = position;
    Load(0, std::min<int64_t>(kWindowSize, end - load_position));
}

bool BitReader::NextStartCode() {
    for (;;) {
        // Only the loaded bytes before the end of the data are searched.
        const int64_t valid = std::min<int64_t>(kWindowSize - cursor, Remaining());
        if (valid < 3) {
            if (Remaining() < 3) {
                SkipBytes(static_cast<uint32_t>(std::max<int64_t>(Remaining(), 0)));
                return false;
            }
            Refill();
            continue;
        }
        const uint8_t* base = window.get() + cursor;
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
        if (cursor + 3 > kWindowSize) Refill();
    }
}

}  // namespace lumora
