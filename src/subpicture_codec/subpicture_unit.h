// A whole DVD subpicture unit: header, run-length-coded pixels and display-control table.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "records/bit_engine.h"
#include "runtime/pixmap.h"
#include "tree/node.h"

namespace lumora {

/// Code of every refusal of a subpicture unit or highlight table that the format cannot hold.
inline constexpr std::int32_t kSubpictureTableOverflow = -19906;
/// Bytes the run-length coder may use for the pixels of one unit.
inline constexpr std::size_t kSubpicturePixelCapacity = 64000;
/// The largest display-control table accepted ("command storage overflow" above it).
inline constexpr std::int32_t kMaxDisplayControlBytes = 26610;
/// The largest subpicture unit a DVD-Video player has to accept.
inline constexpr std::size_t kMaxSubpictureUnitBytes = 53220;

/// The unit made of its pixel data and sequence table: size and table offset (big-endian),
/// pixels, table, and 0xFF when needed to make the size even. Does not check the size limit.
std::vector<Byte> AssembleSubpictureUnit(std::span<const Byte> pixels, std::span<const Byte> table);

/// Encodes the picture with the stream tree's timed meta commands ("SPUParams"/"Tracks"/
/// "SP_DCMetaCmds") into one unit. Throws 'DVer' kSubpictureTableOverflow when the pixels take
/// more than 64000 bytes, the script cannot be assembled, its table is over 26610 bytes
/// ("command storage overflow"), the script does not compile to the size announced, or the unit
/// is over 53220 bytes; a key of the wrong kind passes out as the document tree's cast error.
std::vector<Byte> EncodeSubpictureUnit(PIPixmap& picture, const AVTreeNode& streamTree, bool ntsc);

}  // namespace lumora
