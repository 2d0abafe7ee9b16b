// The video manager's region flags, held once: the array "VMG_CAT" of "VMGI", items "RMA1" to
// "RMA8". Bit n of the mask (n = 0..7) is item n, named "RMA<n+1>": set, region n + 1 is
// excluded. The mask is both VMG_CAT's region byte and the image script's "playable_regions".
#pragma once

#include <cstdint>

#include "schema/generated/video_manager_bases.h"

namespace lumora::AuthorCore {

/// The flags the accessors write into a new manager: regions 7 and 8 excluded.
inline constexpr uint32_t kDefaultRegionExclusions = 0xC0;

/// The eight flags as a mask; an item beyond the array's count reads false.
uint32_t RegionExclusionMask(const VMGIEditorBase& vmgi);
/// Writes the eight flags as items "RMA1" to "RMA8" of "VMG_CAT", with undo.
void SetRegionExclusionMask(VMGIEditorBase& vmgi, uint32_t mask);

}  // namespace lumora::AuthorCore
