// Finishes a multiplexed domain for its navigation data: logical block numbers and pack counts
// of the VOBUs, the seamless-playback addresses of interleaved units, and each VOB's time base.
#pragma once

#include "mux/pack_iterators.h"
#include "planning/block_node.h"
#include "planning/vob_set.h"
#include "runtime/progress.h"

namespace lumora {

/// Packs between two progress reports of the numbering walk.
inline constexpr uint32_t kNumberingProgressStep = 10000;
/// An angle destination that names no unit.
inline constexpr uint32_t kNoAngleUnit = 0x7FFFFFFF;
/// A next-unit address that names no unit.
inline constexpr uint32_t kNoNextUnit = 0xFFFFFFFF;
/// A next-unit size that names no unit.
inline constexpr uint16_t kNoNextUnitSize = 0xFFFF;

/// Gives every VOBU the position of its navigation pack in the walk as its logical block
/// number, and the packs up to the next navigation pack as its pack count.
void NumberPacks(TitlePackIterator& packs, const ProgressRange& progress);
/// Marks the units of every contiguous block and addresses every interleaved one.
void AddressInterleavedUnits(VOBSNode& set);
/// Marks the unit that closes a contiguous block and leads into an interleaved one.
void MarkContiguousUnit(CBlockNode& block);
/// Sets the unit flags, unit end address and next-unit addresses (and, in an angle block, the
/// angle destinations) of every VOBU of an interleaved block.
void AddressInterleavedBlock(CBlockNode& block);
/// Moves each VOB's time base so that its first navigation pack has SCR 0.
void RebaseVOBTimes(VOBSNode& set);

}  // namespace lumora
