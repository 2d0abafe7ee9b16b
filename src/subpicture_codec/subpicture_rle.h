// The run-length code of DVD subpicture pixels: lines of 2-bit pixel values, top field first.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "records/bit_engine.h"
#include "records/byte_stream.h"
#include "runtime/pixmap.h"

namespace lumora {

/// Bytes in front of a subpicture unit's pixels: the unit size and the command table offset.
inline constexpr std::int32_t kUnitHeaderBytes = 4;

/// Locks a pixmap's pixels for as long as it lives when the pixmap asks for it.
class PixLock {
  public:
    explicit PixLock(PIPixmap& pixmap);
    virtual ~PixLock();
    PixLock(const PixLock&) = delete;
    PixLock& operator=(const PixLock&) = delete;

  private:
    PIPixmap& mPixmap;
    bool mLocked = false;
};

/// Codes the pixmap's lines (0, 2, 4 ... then 1, 3 ...) into the buffer, adds the bytes written
/// to byteCount and sets lineOffsets[line] to the unit offset (buffer offset + 4) of each line.
/// Throws std::range_error "Subpicture encode buffer overflow." before any byte at or past the
/// buffer's end would be written.
void EncodeSubpictureRLE(PIPixmap& source, std::span<Byte> buffer, std::int32_t& byteCount,
                         std::vector<std::int32_t>& lineOffsets);

/// Decodes the line's codes at the window's start into that pixmap line; returns the bytes they
/// take (padding included). A code that runs past the window throws std::runtime_error.
std::size_t DecodeRLELine(std::span<const Byte> window, PIPixmap& pixmap, std::uint32_t line);

/// Fills the pixmap (already of the picture's size) from the pixel data of a whole unit.
void DecodeSubpictureRLE(PIPixmap& destination, std::span<const Byte> unit);
/// The same for the unit at a source's read position: reads the whole unit its size field
/// gives, refusing (std::runtime_error) a size below 4 or a source that ends before it.
void DecodeSubpictureRLE(PIPixmap& destination, ByteSource& unit);

}  // namespace lumora
