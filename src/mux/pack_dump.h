// Text dumps of packs and their chunks for the multiplexing debug outputs.
#pragma once

#include <ostream>

#include "mux/pack_list.h"

namespace lumora {

/// Writes the pack's key, index, VOBU start, SCR and time stamps, then one line per chunk.
void DumpPack(std::ostream& stream, const Pack& pack);
/// Writes one chunk's text (without indent or newline).
void DumpChunk(std::ostream& stream, const ChunkIterator& chunk);

}  // namespace lumora
