/*
 * Answers questions about one pack from its AU byte cursor and its planned chunks.
 */
#include "mux/pack_queries.h"

namespace lumora {

bool IsFirstPackOfList(const Pack& pack) {
    return pack.Index() == 0;
}

bool IsLastPackOfList(const Pack& pack) {
    return pack.Index() + 1 == pack.List().PackCount();
}

// A cursor at AU 5 offset 100 gives 6; at offset 0 it gives 5.
uint32_t FirstAUIndexInPack(const Pack& pack) {
    const AUByteIterator& cursor = pack.Cursor();
    return cursor.Iterator().Index() + (cursor.GetOffset() != 0 ? 1 : 0);
}

// First AU index 47 gives frame number 7.
uint8_t LPCMFrameNumber(const Pack& pack) {
    return static_cast<uint8_t>(FirstAUIndexInPack(pack) % 20);
}

// Sums chunk sizes up to the first data chunk that starts at an AU's first byte; building the end
// iterator plans the pack.
uint32_t FirstAUOffsetInPack(const Pack& pack) {
    uint32_t offset = 0;
    const ChunkIterator end = pack.ChunkEnd();
    for (ChunkIterator chunk = pack.ChunkBegin(); !(chunk == end); ++chunk) {
        if (chunk.Kind() == ChunkKind::kAUData && chunk.Cursor().GetOffset() == 0) break;
        offset += chunk.Size();
    }
    return offset;
}

uint64_t PackStreamPosition(const Pack& pack) {
    const AUByteIterator& cursor = pack.Cursor();
    return cursor.Iterator().BytePosition() + cursor.GetOffset();
}

}  // namespace lumora
