/*
 * Implements the byte sinks and the memory source. The base sink writes zeros through Write in
 * pieces of at most 2048 bytes, and the memory sink appends to a vector. The buffered sink gathers
 * small writes and hands them to its target once its capacity would be exceeded. The memory source
 * copies from a span and advances a position it keeps.
 */
#include "records/byte_stream.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace lumora {

void ByteSink::WriteZeros(std::size_t count) {
    static constexpr std::array<Byte, 2048> kZeros{};
    while (count > 0) {
        const std::size_t piece = std::min(count, kZeros.size());
        Write(kZeros.data(), piece);
        count -= piece;
    }
}

void MemorySink::Write(const Byte* bytes, std::size_t count) {
    mBytes.insert(mBytes.end(), bytes, bytes + count);
}

void MemorySink::WriteZeros(std::size_t count) {
    mBytes.resize(mBytes.size() + count, 0);
}

BufferedSink::BufferedSink(ByteSink& target, std::size_t capacity)
    : mTarget(target), mCapacity(capacity) {
    mHeld.reserve(capacity);
}

void BufferedSink::Write(const Byte* bytes, std::size_t count) {
    // Held bytes are flushed first so that output order is kept. A write as large as the capacity
    // then goes straight to the target, and anything smaller is held.
    if (mHeld.size() + count > mCapacity) Flush();
    if (count >= mCapacity)
        mTarget.Write(bytes, count);
    else
        mHeld.insert(mHeld.end(), bytes, bytes + count);
}

void BufferedSink::WriteZeros(std::size_t count) {
    while (count > 0) {
        // Each round fills the held buffer up to capacity and flushes it when full, so a long run
        // of zeros never grows the buffer past capacity.
        if (mHeld.size() == mCapacity) Flush();
        const std::size_t piece = std::min(count, mCapacity - mHeld.size());
        mHeld.resize(mHeld.size() + piece, 0);
        count -= piece;
    }
}

void BufferedSink::Flush() {
    if (!mHeld.empty()) mTarget.Write(mHeld.data(), mHeld.size());
    mHeld.clear();
}

std::size_t MemorySource::Read(Byte* bytes, std::size_t count) {
    // Past the end this returns a short count or 0, which is how the end of the data shows. The
    // copy is skipped when nothing remains.
    const std::size_t piece = std::min(count, Remaining());
    if (piece > 0) std::memcpy(bytes, mBytes.data() + mPosition, piece);
    mPosition += piece;
    return piece;
}

}  // namespace lumora
