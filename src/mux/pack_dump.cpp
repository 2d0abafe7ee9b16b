/*
 * Writes packs and their chunks as text lines. A chunk holding access-unit data shows that unit's
 * index and times, and any other chunk shows its kind's name.
 */
#include "mux/pack_dump.h"

namespace lumora {

void DumpChunk(std::ostream& stream, const ChunkIterator& chunk) {
    stream << "Chunk #" << chunk.Index() << "; ";
    if (chunk.Kind() == ChunkKind::kAUData) {
        const AUIterator& au = chunk.Cursor().Iterator();
        stream << "AU #" << au.Index() << "; size =  " << chunk.Size() << "; PTS = " << au.PTS()
               << "; DTS = " << au.Time() << "; Duration = " << au.Duration();
        return;
    }
    stream << ChunkKindName(static_cast<uint32_t>(chunk.Kind())) << "; size =  " << chunk.Size();
}

void DumpPack(std::ostream& stream, const Pack& pack) {
    WriteStreamKey(stream, pack.Key());
    const ProgramStreamEntry* entry = pack.Entry();
    // A pack with no VOBU entry prints 0 as its VOBU start.
    stream << " PACK " << pack.Index() << "; VOBU Start = " << (entry ? entry->StartTime() : 0)
           << "; SCR = " << pack.SCR();
    // Times are divided by 300 and cut to 32 bits, so 2700000 prints as 9000.
    if (pack.HasPTS()) stream << "; PTS = " << static_cast<uint32_t>(pack.PTS() / 300);
    if (pack.HasDTS()) stream << "; DTS = " << static_cast<uint32_t>(pack.DTS() / 300);
    stream << '\n';
    const uint32_t count = static_cast<uint32_t>(pack.Chunks().size());
    for (ChunkIterator chunk = pack.ChunkBegin(); chunk.Index() < count; ++chunk) {
        stream << "   ";
        DumpChunk(stream, chunk);
        stream << '\n';
    }
}

}  // namespace lumora
