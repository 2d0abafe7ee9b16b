// A pixmap seen as a still bitmap.
#pragma once

#include "encoders/still/still_bitmap.h"
#include "runtime/pixmap.h"

namespace lumora {

/// A pixmap seen as a still bitmap: palette colours for indexed pixmaps, the pixel's own bytes
/// for deep ones. The pixels stay locked for its lifetime when it had to lock them.
class PixmapBitmap : public StillBitmap {
  public:
    explicit PixmapBitmap(PIPixmap& pixmap);
    ~PixmapBitmap() override;
    PixmapBitmap(const PixmapBitmap&) = delete;
    PixmapBitmap& operator=(const PixmapBitmap&) = delete;

    int Width() const override;
    int Height() const override;
    void ReadRowRgb(int row, uint8_t* rgb) const override;

  private:
    PIPixmap& pixmap_;
    bool locked_here_ = false;
};

}  // namespace lumora
