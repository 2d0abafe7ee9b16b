/*
 * Implements a streambuf whose get and put areas lie in one caller block. SetBuffer sets the areas
 * by mode bit, Detach clears them, and HasBuffer tests them. Reading ends at the get area's end,
 * which underflow stretches up to the put pointer in mode 3. overflow is not overridden, so the
 * base version fails any write past the block. Both seek functions measure positions from the
 * block's start and clamp them to DataEnd, the furthest byte either area has reached.
 */
#include "streams/raw_buffer_streambuf.h"

#include <algorithm>
#include <climits>
#include <limits>

namespace lumora {

namespace {

// The standard failure answer for seeks: a position built from offset -1.
const std::streampos kFailed = std::streampos(std::streamoff(-1));

}  // namespace

RawBufferStreamBuf::~RawBufferStreamBuf() {
    // Only the pointers are cleared; the caller's block is never freed here.
    Detach();
}

RawBufferStreamBuf* RawBufferStreamBuf::SetBuffer(char* block, std::size_t length, std::size_t used,
                                                  int mode) {
    // Mode must be 1, 2 or 3: unknown bits or no bits refuse the call.
    if ((mode & ~(kRead | kWrite)) != 0 || (mode & (kRead | kWrite)) == 0) return nullptr;
    mode_ = mode;
    // Refusing while a block is attached keeps streams over the old block from being moved
    // silently to a new one.
    if (HasBuffer() || used > length || block == nullptr) return nullptr;
    block_ = block;
    // Reads see only the used bytes while writes start at the block's start; e.g. used 10 of
    // length 64 gives a 10-byte get area and a 64-byte put area that overwrites those 10 bytes.
    if (mode & kRead) setg(block, block, block + used);
    if (mode & kWrite) setp(block, block + length);
    return this;
}

RawBufferStreamBuf* RawBufferStreamBuf::Detach() {
    if (!HasBuffer()) return nullptr;
    setg(nullptr, nullptr, nullptr);
    setp(nullptr, nullptr);
    block_ = nullptr;
    return this;
}

std::ptrdiff_t RawBufferStreamBuf::DataEnd() const {
    // An area that was never set counts as 0.
    const std::ptrdiff_t got = egptr() != nullptr ? egptr() - block_ : 0;
    const std::ptrdiff_t put = pptr() != nullptr ? pptr() - block_ : 0;
    return std::max(got, put);
}

bool RawBufferStreamBuf::Allows(std::ios_base::openmode which) const {
    const bool in = (which & std::ios_base::in) != 0;
    const bool out = (which & std::ios_base::out) != 0;
    if (!in && !out) return false;
    // Every requested area must have been attached; e.g. in|out on a mode 1 buffer fails.
    return (!in || (mode_ & kRead) != 0) && (!out || (mode_ & kWrite) != 0);
}

RawBufferStreamBuf::int_type RawBufferStreamBuf::underflow() {
    if (gptr() != nullptr && gptr() < egptr()) return traits_type::to_int_type(*gptr());
    // In mode 3 writes can pass egptr, so the get area is stretched to pptr; e.g. attached with
    // used 0, then 5 bytes written: egptr is at 0, pptr at 5, and the get area grows to 5.
    if (mode_ == (kRead | kWrite) && gptr() != nullptr && gptr() < pptr()) {
        setg(eback(), gptr(), pptr());
        return traits_type::to_int_type(*gptr());
    }
    return traits_type::eof();
}

RawBufferStreamBuf::pos_type RawBufferStreamBuf::seekoff(off_type offset,
                                                         std::ios_base::seekdir direction,
                                                         std::ios_base::openmode which) {
    if (!HasBuffer() || !Allows(which)) return kFailed;
    // From beg an offset before the start fails, and from end an offset past the data end fails,
    // rather than clamping.
    if (direction == std::ios_base::beg && offset < 0) return kFailed;
    if (direction == std::ios_base::end && offset > 0) return kFailed;
    off_type position = 0;
    if (direction == std::ios_base::beg) {
        position = offset;
    } else if (direction == std::ios_base::end) {
        // From end counts back from DataEnd; e.g. DataEnd 20 and offset -5 gives 15.
        position = DataEnd() + offset;
    } else if (direction == std::ios_base::cur) {
        // When both in and out are asked for, cur is measured from the get pointer.
        const char* at = (which & std::ios_base::in) != 0 ? gptr() : pptr();
        const off_type base = at - block_;
        // An offset that would overflow the sum lands on the data end, as every position past
        // it does.
        position = offset > std::numeric_limits<off_type>::max() - base
                       ? std::numeric_limits<off_type>::max()
                       : base + offset;
    }
    // seekpos does the remaining checks and the clamping for all three directions.
    return seekpos(pos_type(position), which);
}

RawBufferStreamBuf::pos_type RawBufferStreamBuf::seekpos(pos_type position,
                                                         std::ios_base::openmode which) {
    // A position before the block's start would put a pointer outside it.
    if (!HasBuffer() || !Allows(which) || off_type(position) < 0) return kFailed;
    const std::ptrdiff_t end = DataEnd();
    // E.g. DataEnd 20 and position 50 land on 20, and 20 is answered.
    const std::ptrdiff_t at = std::min<std::ptrdiff_t>(off_type(position), end);
    // Ending the get area at DataEnd makes bytes written in mode 3 readable after a seek.
    if ((which & std::ios_base::in) != 0) setg(block_, block_ + at, block_ + end);
    if ((which & std::ios_base::out) != 0) {
        // setp puts pptr back at the block's start, then pbump moves it forward in steps of at
        // most INT_MAX, since pbump takes an int.
        setp(pbase(), epptr());
        for (std::ptrdiff_t left = at; left > 0; left -= INT_MAX) {
            pbump(static_cast<int>(std::min<std::ptrdiff_t>(left, INT_MAX)));
        }
    }
    return pos_type(off_type(at));
}

}  // namespace lumora
