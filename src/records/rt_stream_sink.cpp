/*
 * Adapts the positioned stream to the record sink and source, splitting each transfer into pieces
 * of at most 2^30 bytes so every piece fits the stream's 32-bit counts. Writes demand the whole
 * piece or throw. Reads return what arrived and throw only when nothing at all was read.
 */
#include "records/rt_stream_sink.h"

#include <algorithm>
#include <cstdint>

#include "runtime/errors.h"

namespace lumora {
namespace {

constexpr std::size_t kPiece = 1 << 30;

void RequireWritten(int result, std::int32_t done, std::size_t wanted) {
    // A short write whose result is still zero counts as a failure too, reported with code -1.
    if (result != 0 || static_cast<std::size_t>(done) != wanted)
        ThrowDVDErrMsg(result != 0 ? result : -1, "Writing an information file failed");
}

}  // namespace

void RtStreamSink::Write(const Byte* bytes, std::size_t count) {
    while (count > 0) {
        const std::size_t piece = std::min(count, kPiece);
        std::int32_t done = 0;
        const int result = mStream.Write(bytes, static_cast<std::int32_t>(piece), &done);
        RequireWritten(result, done, piece);
        bytes += piece;
        count -= piece;
    }
}

void RtStreamSink::WriteZeros(std::size_t count) {
    while (count > 0) {
        const std::size_t piece = std::min(count, kPiece);
        std::int32_t done = 0;
        const int result = mStream.WriteZeros(static_cast<std::int32_t>(piece), &done);
        RequireWritten(result, done, piece);
        count -= piece;
    }
}

std::uint64_t RtStreamSink::Position() const {
    return static_cast<std::uint64_t>(mStream.GetWritePosition());
}

std::size_t RtStreamSource::Read(Byte* bytes, std::size_t count) {
    std::size_t total = 0;
    while (total < count) {
        const std::size_t piece = std::min(count - total, kPiece);
        std::int32_t done = 0;
        const int result = mStream.Read(bytes + total, static_cast<std::int32_t>(piece), &done);
        // An error after some bytes have arrived is not thrown; the partial total is returned so
        // the caller sees a short read.
        if (result != 0 && done == 0 && total == 0)
            ThrowDVDErrMsg(result, "Reading an information record failed");
        total += static_cast<std::size_t>(done);
        // Zero bytes read means the stream has ended.
        if (done == 0 || result != 0) break;
    }
    return total;
}

}  // namespace lumora
