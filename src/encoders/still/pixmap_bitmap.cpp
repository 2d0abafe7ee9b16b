/*
 * Adapts a PIPixmap to StillBitmap. It locks the pixels in the constructor only when they need a
 * lock and are not locked yet, and unlocks them in the destructor only if it locked them.
 */
#include "encoders/still/pixmap_bitmap.h"

#include <limits>

namespace lumora {
namespace {

// Pixmap rows and columns are 16-bit; larger pictures are never a legal still size.
int Clamp16(uint32_t value) {
    // For example, 40000 becomes 32767, and smaller values pass unchanged.
    return value > static_cast<uint32_t>(std::numeric_limits<int16_t>::max())
               ? std::numeric_limits<int16_t>::max()
               : static_cast<int>(value);
}

}  // namespace

PixmapBitmap::PixmapBitmap(PIPixmap& pixmap) : pixmap_(pixmap) {
    if (pixmap_.NeedsLock() && !pixmap_.IsLocked()) {
        pixmap_.LockPixels();
        locked_here_ = true;
    }
}

PixmapBitmap::~PixmapBitmap() {
    if (locked_here_) pixmap_.UnlockPixels();
}

int PixmapBitmap::Width() const {
    return Clamp16(pixmap_.GetWidth());
}

int PixmapBitmap::Height() const {
    return Clamp16(pixmap_.GetHeight());
}

void PixmapBitmap::ReadRowRgb(int row, uint8_t* rgb) const {
    // Row and column go to the pixmap as int16_t, which Clamp16 keeps in range; Width is asked for
    // again on each column.
    const auto r = static_cast<int16_t>(row);
    for (int column = 0; column < Width(); ++column, rgb += 3) {
        const auto c = static_cast<int16_t>(column);
        rgb[0] = *pixmap_.RedByte(r, c);
        rgb[1] = *pixmap_.GreenByte(r, c);
        rgb[2] = *pixmap_.BlueByte(r, c);
    }
}

}  // namespace lumora
