// Questions the writers ask of one planned pack: its place in its list and where its AUs begin.
#pragma once

#include <cstdint>

#include "mux/pack_list.h"

namespace lumora {

/// True for the first pack of its list (the one that carries the P-STD field).
bool IsFirstPackOfList(const Pack& pack);
/// True for the last pack of its list.
bool IsLastPackOfList(const Pack& pack);
/// The index of the first AU that begins in the pack: the cursor's AU, or the next one when the
/// pack begins inside an AU.
uint32_t FirstAUIndexInPack(const Pack& pack);
/// The audio frame number of an LPCM sub-header: FirstAUIndexInPack modulo 20.
uint8_t LPCMFrameNumber(const Pack& pack);
/// The bytes of the pack's chunks before the first AU that begins in it (all of them when none
/// does).
uint32_t FirstAUOffsetInPack(const Pack& pack);
/// The stream byte position of the pack's first AU byte.
uint64_t PackStreamPosition(const Pack& pack);

}  // namespace lumora
