#pragma once

#include <cstdint>
#include <string_view>

#include "records/record_errors.h"

namespace lumora {

/// Information files lay their tables out on 2048-byte logical blocks.
constexpr std::uint32_t kInformationBlock = 2048;

/// Rounds offset up to the next block; refuses a result past 32 bits, naming what grew too large.
inline std::uint32_t RoundUpToBlock(std::uint64_t offset, std::string_view what) {
    const std::uint64_t rounded =
        (offset + kInformationBlock - 1) / kInformationBlock * kInformationBlock;
    if (rounded > 0xFFFFFFFFu) ThrowValueTooLarge(what, rounded, 0xFFFFFFFFu);
    return static_cast<std::uint32_t>(rounded);
}

/// The 0-based index of the last 2048-byte sector that size bytes occupy (0 for 0 bytes). An
/// offset b that lies on a sector boundary becomes its sector number as LastSectorOfSize(b + 1).
constexpr std::uint32_t LastSectorOfSize(std::uint32_t size) {
    const std::uint32_t sectors = size >> 11;
    return (sectors != 0 && size % kInformationBlock == 0) ? sectors - 1 : sectors;
}

}  // namespace lumora
