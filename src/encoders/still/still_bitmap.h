// What the still encoder reads of a bitmap.
#pragma once

#include <cstdint>

namespace lumora {

/// What the still encoder reads of a bitmap: its size and each pixel's red, green and blue
/// (palette entries for indexed bitmaps); row 0 is the top line of the picture.
class StillBitmap {
  public:
    virtual ~StillBitmap() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    /// Writes the red, green and blue bytes of the row's pixels, three per pixel.
    virtual void ReadRowRgb(int row, uint8_t* rgb) const = 0;
};

}  // namespace lumora
