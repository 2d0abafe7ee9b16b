/*
 * Gives every rt_stream operation a default, so a derived stream overrides only what it provides.
 * Position and transfer operations answer kUnsupported, position and size queries answer 0, and
 * Close and ResetPositions do nothing. WriteZeros is the one default built on another operation:
 * it feeds a shared all-zero block through the stream's own Write, in pieces of at most
 * kZeroBlockSize bytes.
 */
#include "streams/rt_stream.h"

#include <algorithm>

namespace lumora {

namespace {

// One zero block shared by every stream; nothing ever writes into it.
constexpr int32_t kZeroBlockSize = 16384;
// The empty initializer value-initializes every byte to zero; WriteZeros passes this array as
// Write's source, so one Write call never covers more than its size.
const uint8_t kZeroBlock[kZeroBlockSize] = {};

}  // namespace

int rt_stream::SetReadPosition(int64_t) {
    return stream_code::kUnsupported;
}
int64_t rt_stream::GetReadPosition() {
    return 0;
}
int rt_stream::read_from_pos(int64_t, void*, int32_t, int32_t*) {
    return stream_code::kUnsupported;
}
int rt_stream::AdvanceReadPosition(int32_t) {
    return stream_code::kUnsupported;
}
int rt_stream::Read(void*, int32_t, int32_t*) {
    return stream_code::kUnsupported;
}
int rt_stream::ReadInto(rt_stream*, int32_t, int32_t*) {
    return stream_code::kUnsupported;
}

int rt_stream::SetWritePosition(int64_t) {
    return stream_code::kUnsupported;
}
int64_t rt_stream::GetWritePosition() {
    return 0;
}
int rt_stream::write_to_pos(int64_t, const void*, int32_t, int32_t*) {
    return stream_code::kUnsupported;
}
int rt_stream::AdvanceWritePosition(int32_t) {
    return stream_code::kUnsupported;
}
int rt_stream::Write(const void*, int32_t, int32_t*) {
    return stream_code::kUnsupported;
}
int rt_stream::WriteFrom(rt_stream*, int32_t, int32_t*) {
    return stream_code::kUnsupported;
}

// Adds up in done the bytes each Write takes. For count 40000, with every piece taken whole, Write
// is called with 16384, 16384 and 7616. A failing Write answers its error with done already
// counting what that call took. A count of 0 or below answers kOk with done 0.
int rt_stream::WriteZeros(int32_t count, int32_t* done) {
    *done = 0;
    while (count > 0) {
        int32_t put = 0;
        const int result = Write(kZeroBlock, std::min(count, kZeroBlockSize), &put);
        *done += put;
        if (result != 0) return result;
        if (put <= 0) break;  // a full stream takes no more; looping would never end
        count -= put;
    }
    // A stream that took only part of the zeros before taking none still answers kOk, so the
    // caller compares done with count to tell.
    return stream_code::kOk;
}

void rt_stream::ResetPositions() {}
int64_t rt_stream::GetWritableSpace() {
    return 0;
}
int64_t rt_stream::GetReadableBytes() {
    return 0;
}
int rt_stream::GetKind() {
    return kOtherStreamKind;
}
int rt_stream::ReserveBandwidth(int32_t, int32_t) {
    return stream_code::kUnsupported;
}

int rt_stream::LocateWriteRegions(int64_t, int32_t*, uint8_t**, int32_t*, uint8_t**, int32_t*) {
    return stream_code::kUnsupported;
}
int rt_stream::GetWriteRegions(int32_t*, uint8_t**, int32_t*, uint8_t**, int32_t*) {
    return stream_code::kUnsupported;
}
int rt_stream::GetWriteRegion(int32_t*, uint8_t**) {
    return stream_code::kUnsupported;
}
int rt_stream::LocateReadRegions(int64_t, int32_t*, uint8_t**, int32_t*, uint8_t**, int32_t*) {
    return stream_code::kUnsupported;
}
int rt_stream::GetReadRegions(int32_t*, uint8_t**, int32_t*, uint8_t**, int32_t*) {
    return stream_code::kUnsupported;
}
int rt_stream::GetReadRegion(int32_t*, uint8_t**) {
    return stream_code::kUnsupported;
}

int rt_stream::Close() {
    return stream_code::kOk;
}

}  // namespace lumora
