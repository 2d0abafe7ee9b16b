// The VOBU search information of the navigation packs: for every VOBU of a cell the indexes of
// the VOBUs 0.5 s to 120 s ahead and behind, the neighbours and the nearest VOBUs with video,
// and the 32-bit search words made from them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace lumora {

/// Words (and index slots) of the VOBU search information.
inline constexpr size_t kSearchSlots = 42;
/// The word of a slot without a target.
inline constexpr uint32_t kNoSearchTarget = 0x3FFFFFFF;

/// What the search needs to know of one VOBU of a cell (27 MHz times).
struct VOBUSearchFacts {
    int64_t start = 0;          ///< start time
    int64_t playTime = 0;       ///< play time
    int64_t videoPlayTime = 0;  ///< video play time; 0 when the VOBU has no video
    uint32_t lbn = 0;           ///< logical block number of its navigation pack
};

/// The 42 target indexes of one VOBU (index within the cell, -1 for none).
using SRIIndexTable = std::array<int16_t, kSearchSlots>;

/// True when start <= time < end.
constexpr bool TimeInRange(int64_t start, int64_t time, int64_t end) {
    return start <= time && time < end;
}

/// The index tables of every VOBU of a cell whose VOBUs follow each other in time; a cell of
/// more VOBUs than a 16-bit index holds is refused.
std::vector<SRIIndexTable> ComputeVOBUSearchInfo(std::span<const VOBUSearchFacts> cell);

/// The 42 search words of VOBU `vobu` of the cell, from the cell's index tables.
std::array<uint32_t, kSearchSlots> VOBUSearchWords(std::span<const VOBUSearchFacts> cell,
                                                   std::span<const SRIIndexTable> tables,
                                                   size_t vobu);

}  // namespace lumora
