#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace lumora {

/// The 40-byte device-independent bitmap header (little-endian in memory), field for field.
struct BitmapInfoHeader {
    static constexpr uint32_t kSize = 40;
    static constexpr uint32_t kRgb = 0;  ///< uncompressed rows

    uint32_t size = kSize;
    int32_t width = 0;
    int32_t height = 0;
    uint16_t planes = 1;
    uint16_t bit_count = 0;
    uint32_t compression = kRgb;
    uint32_t size_image = 0;
    int32_t x_pels_per_meter = 0;
    int32_t y_pels_per_meter = 0;
    uint32_t clr_used = 0;
    uint32_t clr_important = 0;

    /// Reads the header from the first 40 bytes; 'DVer' kBadBitmapError when fewer are given.
    static BitmapInfoHeader Read(std::span<const uint8_t> bytes);
    /// Writes the 40 header bytes.
    void Write(std::span<uint8_t, kSize> bytes) const;
};

/// One palette entry as stored: blue, green, red, reserved.
struct RgbQuad {
    uint8_t blue = 0;
    uint8_t green = 0;
    uint8_t red = 0;
    uint8_t reserved = 0;
};

/// Code of every refusal of a malformed bitmap or of an access it cannot answer.
inline constexpr int32_t kBadBitmapError = -19030;

/// A picture of rows of pixels: palette indices (depths 1, 4, 8) or colour bytes (24, 32).
/// Row 0 is the first stored row; rows and columns are checked against the size.
class PIPixmap {
  public:
    virtual ~PIPixmap() = default;
    virtual uint32_t GetWidth() const = 0;
    virtual uint32_t GetHeight() const = 0;
    virtual uint16_t GetDepth() const = 0;
    /// Bytes from one row to the next (rows padded to 32 bits).
    virtual uint32_t GetRowBytes() const = 0;
    /// Bytes of all rows.
    virtual uint32_t GetImageSize() const = 0;
    virtual void LockPixels() = 0;
    /// True when the pixels must be locked before direct access.
    virtual bool NeedsLock() const = 0;
    /// True while the pixels are locked.
    virtual bool IsLocked() const = 0;
    virtual void UnlockPixels() = 0;
    /// The first byte of row 0.
    virtual uint8_t* GetPixelBase() = 0;
    /// The first byte of a row.
    virtual uint8_t* GetRow(int16_t row) = 0;
    /// True for more than 31 bits per pixel.
    virtual bool IsDeep() const = 0;
    /// The red byte of a pixel: in its palette entry for indexed pixmaps, else in the pixel.
    virtual uint8_t* RedByte(int16_t row, int16_t column) = 0;
    /// As RedByte, for green.
    virtual uint8_t* GreenByte(int16_t row, int16_t column) = 0;
    /// As RedByte, for blue.
    virtual uint8_t* BlueByte(int16_t row, int16_t column) = 0;
    /// The alpha byte of a 32-bit pixel.
    virtual uint8_t* AlphaByte(int16_t row, int16_t column) = 0;
    /// The palette index of a pixel; indexed pixmaps only.
    virtual uint8_t GetIndex(int16_t row, int16_t column) const = 0;
    /// Sets the palette index of a pixel; indexed pixmaps only.
    virtual void SetIndex(int16_t row, int16_t column, uint8_t value) = 0;
    /// A new pixmap of the same class without pixels of anyone else's: empty (no rows at all).
    virtual std::unique_ptr<PIPixmap> NewPixmap() const = 0;
    /// The same, blank (zero pixels and palette) and of the size and depth.
    virtual std::unique_ptr<PIPixmap> NewPixmap(uint32_t width, uint32_t height,
                                                uint16_t depth) const = 0;
    /// The same, blank and of the other pixmap's size and depth.
    virtual std::unique_ptr<PIPixmap> NewPixmap(const PIPixmap& like) const = 0;
    /// The same, blank and of the header's size and depth.
    virtual std::unique_ptr<PIPixmap> NewPixmap(const BitmapInfoHeader& header) const = 0;
    /// The same, blank and of the size and depth of a header followed by its palette, whose
    /// entries it takes.
    virtual std::unique_ptr<PIPixmap> NewPixmap(std::span<const uint8_t> info) const = 0;
};

/// A pixmap over a host bitmap: its own header and 256-entry palette, and pixel rows that are
/// either copied into memory of its own or the caller's (which must then outlive it).
class WinPIPixmap : public PIPixmap {
  public:
    /// `info` is the caller's header followed by its palette, `pixels` its rows. The header is
    /// checked against both buffers ('DVer' kBadBitmapError): positive width and height, one
    /// plane, uncompressed, a depth of 1, 4, 8, 16, 24 or 32, palette and rows present in full.
    /// Indexed pixmaps copy clr_used palette entries (all of the depth's when 0, at most 256).
    WinPIPixmap(std::span<const uint8_t> info, std::span<const uint8_t> pixels, bool copy);
    /// A blank pixmap of its own (zero pixels, zero palette).
    WinPIPixmap(uint32_t width, uint32_t height, uint16_t depth);
    /// An empty pixmap: no rows, so every pixel access is refused.
    WinPIPixmap() = default;

    /// Raster operation codes of the drawing modes.
    static constexpr uint32_t kSourceCopy = 0xCC0020;
    static constexpr uint32_t kSourcePaint = 0xEE0086;
    static constexpr uint32_t kNotSourceCopy = 0x330008;
    static constexpr uint32_t kPatternPaint = 0xFB0A09;

    uint32_t GetWidth() const override;
    uint32_t GetHeight() const override;
    uint16_t GetDepth() const override;
    uint32_t GetRowBytes() const override;
    uint32_t GetImageSize() const override;
    void LockPixels() override {}
    bool NeedsLock() const override { return false; }
    bool IsLocked() const override { return false; }
    void UnlockPixels() override {}
    uint8_t* GetPixelBase() override { return pixels_; }
    uint8_t* GetRow(int16_t row) override;
    bool IsDeep() const override;
    uint8_t* RedByte(int16_t row, int16_t column) override;
    uint8_t* GreenByte(int16_t row, int16_t column) override;
    uint8_t* BlueByte(int16_t row, int16_t column) override;
    uint8_t* AlphaByte(int16_t row, int16_t column) override;
    uint8_t GetIndex(int16_t row, int16_t column) const override;
    void SetIndex(int16_t row, int16_t column, uint8_t value) override;
    std::unique_ptr<PIPixmap> NewPixmap() const override;
    std::unique_ptr<PIPixmap> NewPixmap(uint32_t width, uint32_t height,
                                        uint16_t depth) const override;
    std::unique_ptr<PIPixmap> NewPixmap(const PIPixmap& like) const override;
    std::unique_ptr<PIPixmap> NewPixmap(const BitmapInfoHeader& header) const override;
    std::unique_ptr<PIPixmap> NewPixmap(std::span<const uint8_t> info) const override;
    /// The raster operation a drawing mode stands for: 1 paints the source over (OR), 3 copies
    /// it inverted, 4 paints the pattern; any other mode copies the source.
    virtual uint32_t RasterOp(int16_t mode) const;

    /// The pixmap's own header (40 bytes of a bitmap with its size and depth).
    const BitmapInfoHeader& GetHeader() const { return header_; }
    /// The 256 palette entries (those not copied are zero).
    std::span<const RgbQuad, 256> GetPalette() const { return palette_; }
    /// Number of palette entries copied from the caller.
    uint32_t GetPaletteCount() const { return palette_count_; }

  private:
    void Init(int32_t width, int32_t height, uint16_t depth);
    bool IsIndexed() const;
    const uint8_t* PixelAt(int16_t row, int16_t column, uint32_t bytes) const;
    uint8_t* ColourByte(int16_t row, int16_t column, int offset);

    BitmapInfoHeader header_;
    RgbQuad palette_[256] = {};
    uint32_t palette_count_ = 0;
    uint32_t row_bytes_ = 0;
    std::vector<uint8_t> own_pixels_;
    uint8_t* pixels_ = nullptr;
};

}  // namespace lumora
