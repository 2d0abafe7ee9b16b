// Device-independent bitmaps handed over in memory by the host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "runtime/pixmap.h"

namespace lumora {

/// Where the rows of a bitmap start, counted from its info header: the header's own size, then
/// the palette of clr_used entries (when 0: 2^bit_count entries up to 8 bits, none above).
/// Raises 'DVer' kBadBitmapError for a header size other than 40, 108 or 124, or a palette
/// larger than the depth allows.
std::size_t DibPixelOffset(const BitmapInfoHeader& header);

/// Copies the bitmap whose info header starts at `info` (header, palette, then the rows) into a
/// pixmap of its own; the host may free its bitmap afterwards. Raises 'DVer' kBadBitmapError
/// for a missing or malformed header.
std::unique_ptr<WinPIPixmap> CopyDib(const uint8_t* info);

}  // namespace lumora
