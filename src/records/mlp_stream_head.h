// What the head of an MLP stream says about its coding, and whether it may go on a DVD-Audio disc.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "records/bit_engine.h"
#include "records/pcm_coding_mode.h"

namespace lumora {

/// The values the multiplexer takes from the first access unit of an MLP stream.
struct MlpStreamHead {
    PCMCodingMode codingMode;
    std::uint8_t substreamInfo = 0;
    std::uint16_t outputTiming = 0;
};

/// The bytes of a stream's start that the head check looks at.
inline constexpr std::size_t kMlpHeadBytes = 64;

/// Reads the head of an MLP stream from its first bytes (at most kMlpHeadBytes are looked at).
/// Answers nothing when the bytes carry no MLP major sync; throws with a message for the author
/// when the stream cannot go on a DVD-Audio disc or its head ends early.
std::optional<MlpStreamHead> ReadMlpStreamHead(std::span<const Byte> start);

}  // namespace lumora
