/*
 * Wraps an uncompressed BMP-style bitmap made of a 40-byte info header, an optional palette and
 * rows padded to 32 bits. WinPIPixmap checks a header read by BitmapInfoHeader::Read, rebuilds its
 * own header through Init, copies the palette for depths up to 8 bits, and either copies or
 * borrows the pixel rows. Pixel access goes through PixelAt, which checks bounds and finds the
 * byte holding a pixel. GetIndex and SetIndex pick sub-byte indices out of that byte, and the
 * colour-byte accessors return pointers into either a palette entry or the pixel itself. Every
 * refusal throws a 'DVer' BR_X with kBadBitmapError and a text naming the problem.
 */
#include "runtime/pixmap.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "runtime/byte_order.h"
#include "runtime/errors.h"

namespace lumora {
namespace {

constexpr int32_t kPixelsPerMeter = 2835;  // 72 dots per inch

// The header's numbers are little-endian; the callers have checked that 40 bytes are there.
uint32_t Get32(std::span<const uint8_t> bytes, std::size_t at) {
    return ReadLittle32(bytes.subspan(at, 4).data());
}

uint16_t Get16(std::span<const uint8_t> bytes, std::size_t at) {
    return ReadLittle16(bytes.subspan(at, 2).data());
}

void Put32(std::span<uint8_t> bytes, std::size_t at, uint32_t value) {
    WriteLittle32(bytes.subspan(at, 4).data(), value);
}

void Put16(std::span<uint8_t> bytes, std::size_t at, uint16_t value) {
    WriteLittle16(bytes.subspan(at, 2).data(), value);
}

[[noreturn]] void Refuse(const std::string& why) {
    ThrowDVDErrMsg(kBadBitmapError, why);
}

bool IsSupportedDepth(uint16_t depth) {
    return depth == 1 || depth == 4 || depth == 8 || depth == 16 || depth == 24 || depth == 32;
}

// Rows are padded to 32 bits; 64-bit so that no header can overflow the arithmetic.
uint64_t StrideOf(uint64_t width, uint16_t depth) {
    // Example: 3 pixels at 24 bits need 72 bits, which round up to 96, so 12 bytes; 10 pixels at 1
    // bit still take 4 bytes.
    return (width * depth + 31) / 32 * 4;
}

// Anything above this is not a menu picture and would only be a huge allocation.
constexpr uint64_t kMaxImageBytes = uint64_t{1} << 30;

}  // namespace

BitmapInfoHeader BitmapInfoHeader::Read(std::span<const uint8_t> bytes) {
    // Only the length is checked here; the constructor that uses the values validates them.
    if (bytes.size() < kSize) {
        Refuse("Bitmap header is " + std::to_string(bytes.size()) + " bytes, needs 40");
    }
    BitmapInfoHeader header;
    header.size = Get32(bytes, 0);
    header.width = static_cast<int32_t>(Get32(bytes, 4));
    header.height = static_cast<int32_t>(Get32(bytes, 8));
    header.planes = Get16(bytes, 12);
    header.bit_count = Get16(bytes, 14);
    header.compression = Get32(bytes, 16);
    header.size_image = Get32(bytes, 20);
    header.x_pels_per_meter = static_cast<int32_t>(Get32(bytes, 24));
    header.y_pels_per_meter = static_cast<int32_t>(Get32(bytes, 28));
    header.clr_used = Get32(bytes, 32);
    header.clr_important = Get32(bytes, 36);
    return header;
}

void BitmapInfoHeader::Write(std::span<uint8_t, kSize> bytes) const {
    Put32(bytes, 0, size);
    Put32(bytes, 4, static_cast<uint32_t>(width));
    Put32(bytes, 8, static_cast<uint32_t>(height));
    Put16(bytes, 12, planes);
    Put16(bytes, 14, bit_count);
    Put32(bytes, 16, compression);
    Put32(bytes, 20, size_image);
    Put32(bytes, 24, static_cast<uint32_t>(x_pels_per_meter));
    Put32(bytes, 28, static_cast<uint32_t>(y_pels_per_meter));
    Put32(bytes, 32, clr_used);
    Put32(bytes, 36, clr_important);
}

WinPIPixmap::WinPIPixmap(std::span<const uint8_t> info, std::span<const uint8_t> pixels,
                         bool copy) {
    const BitmapInfoHeader given = BitmapInfoHeader::Read(info);
    // The header's own size field says where the palette starts, so it must be at least kSize and
    // lie inside the buffer.
    if (given.size < BitmapInfoHeader::kSize || given.size > info.size()) {
        Refuse("Bitmap header size " + std::to_string(given.size) + " does not fit its buffer");
    }
    if (given.width <= 0 || given.height <= 0) {
        Refuse("Bitmap size " + std::to_string(given.width) + " x " + std::to_string(given.height) +
               " must be positive");
    }
    if (given.planes != 1 || given.compression != BitmapInfoHeader::kRgb) {
        Refuse("Bitmap must have one plane and uncompressed rows");
    }
    if (!IsSupportedDepth(given.bit_count)) {
        Refuse("Bitmap depth " + std::to_string(given.bit_count) + " is not 1, 4, 8, 16, 24 or 32");
    }
    // Checked in 64 bits before Init, so Init's 32-bit size_image product cannot overflow.
    if (StrideOf(static_cast<uint64_t>(given.width), given.bit_count) *
            static_cast<uint64_t>(given.height) >
        kMaxImageBytes) {
        Refuse("Bitmap of " + std::to_string(given.width) + " x " + std::to_string(given.height) +
               " is too large");
    }
    // The stored header is rebuilt rather than copied, so size_image, clr_used and the resolution
    // come from Init, not from the input.
    Init(given.width, given.height, given.bit_count);

    if (given.bit_count <= 8) {
        const uint32_t entries_of_depth = 1u << given.bit_count;
        uint32_t entries = given.clr_used == 0 ? entries_of_depth : given.clr_used;
        // Example: a 4-bit header with clr_used 0 takes 16 entries, and one with clr_used 300 is
        // also cut to 16.
        entries = std::min({entries, entries_of_depth, 256u});
        const std::size_t palette_bytes = std::size_t{entries} * sizeof(RgbQuad);
        // This cannot underflow, since given.size was checked against info.size() above.
        if (info.size() - given.size < palette_bytes) {
            Refuse("Bitmap palette of " + std::to_string(entries) + " entries is cut short");
        }
        for (uint32_t i = 0; i < entries; ++i) {
            const std::size_t at = given.size + std::size_t{i} * 4;
            palette_[i] = RgbQuad{info[at], info[at + 1], info[at + 2], info[at + 3]};
        }
        palette_count_ = entries;
    }

    // Compared with the size Init computed, so the caller's size_image field plays no part.
    if (pixels.size() < header_.size_image) {
        Refuse("Bitmap rows need " + std::to_string(header_.size_image) + " bytes, " +
               std::to_string(pixels.size()) + " given");
    }
    if (copy) {
        // Only size_image bytes are copied, and any extra input is ignored.
        own_pixels_.assign(pixels.begin(), pixels.begin() + header_.size_image);
        pixels_ = own_pixels_.data();
    } else {
        // The caller keeps the rows; SetIndex writes through to them, as the caller asked.
        pixels_ = const_cast<uint8_t*>(pixels.data());
    }
}

WinPIPixmap::WinPIPixmap(uint32_t width, uint32_t height, uint16_t depth) {
    // The bound fits 32 bits: 32767 pixels at 32 bits give rows of 131068 bytes, and 131068 x
    // 32767 = 4,294,705,156 bytes, still within size_image.
    if (width == 0 || height == 0 || width > 0x7FFF || height > 0x7FFF ||
        !IsSupportedDepth(depth)) {
        Refuse("Pixmap of " + std::to_string(width) + " x " + std::to_string(height) + " x " +
               std::to_string(depth) + " cannot be made");
    }
    Init(static_cast<int32_t>(width), static_cast<int32_t>(height), depth);
    // New rows start zeroed, so at indexed depths every pixel starts as index 0.
    own_pixels_.assign(header_.size_image, 0);
    pixels_ = own_pixels_.data();
}

std::unique_ptr<PIPixmap> WinPIPixmap::NewPixmap() const {
    return std::make_unique<WinPIPixmap>();
}

std::unique_ptr<PIPixmap> WinPIPixmap::NewPixmap(uint32_t width, uint32_t height,
                                                 uint16_t depth) const {
    return std::make_unique<WinPIPixmap>(width, height, depth);
}

std::unique_ptr<PIPixmap> WinPIPixmap::NewPixmap(const PIPixmap& like) const {
    // Only width, height and depth are taken; neither the palette nor the pixels are carried over.
    return NewPixmap(like.GetWidth(), like.GetHeight(), like.GetDepth());
}

std::unique_ptr<PIPixmap> WinPIPixmap::NewPixmap(const BitmapInfoHeader& header) const {
    if (header.width <= 0 || header.height <= 0) {
        Refuse("Pixmap of " + std::to_string(header.width) + " x " + std::to_string(header.height) +
               " cannot be made");
    }
    return NewPixmap(static_cast<uint32_t>(header.width), static_cast<uint32_t>(header.height),
                     header.bit_count);
}

std::unique_ptr<PIPixmap> WinPIPixmap::NewPixmap(std::span<const uint8_t> info) const {
    // The blank of the header's size refuses what cannot be made before any rows are set up.
    const std::vector<uint8_t> blank(NewPixmap(BitmapInfoHeader::Read(info))->GetImageSize());
    return std::make_unique<WinPIPixmap>(info, blank, true);
}

uint32_t WinPIPixmap::RasterOp(int16_t mode) const {
    // Modes other than 1, 3 and 4, including 0 and negative values, fall back to kSourceCopy.
    switch (mode) {
        case 1:
            return kSourcePaint;
        case 3:
            return kNotSourceCopy;
        case 4:
            return kPatternPaint;
        default:
            return kSourceCopy;
    }
}

void WinPIPixmap::Init(int32_t width, int32_t height, uint16_t depth) {
    // Every field is reset first, so the fields Init does not set keep the struct's default
    // values.
    header_ = BitmapInfoHeader{};
    header_.width = width;
    header_.height = height;
    header_.bit_count = depth;
    row_bytes_ = static_cast<uint32_t>(StrideOf(static_cast<uint64_t>(width), depth));
    header_.size_image = row_bytes_ * static_cast<uint32_t>(height);
    header_.x_pels_per_meter = kPixelsPerMeter;
    header_.y_pels_per_meter = kPixelsPerMeter;
}

uint32_t WinPIPixmap::GetWidth() const {
    return static_cast<uint32_t>(header_.width);
}
uint32_t WinPIPixmap::GetHeight() const {
    return static_cast<uint32_t>(header_.height);
}
uint16_t WinPIPixmap::GetDepth() const {
    return header_.bit_count;
}
uint32_t WinPIPixmap::GetRowBytes() const {
    return row_bytes_;
}
uint32_t WinPIPixmap::GetImageSize() const {
    return header_.size_image;
}
bool WinPIPixmap::IsDeep() const {
    // Among the supported depths, only 32 passes this test.
    return header_.bit_count > 31;
}
bool WinPIPixmap::IsIndexed() const {
    return header_.bit_count <= 8;
}

uint8_t* WinPIPixmap::GetRow(int16_t row) {
    if (row < 0 || static_cast<uint32_t>(row) >= GetHeight()) {
        Refuse("Row " + std::to_string(row) + " is outside the pixmap");
    }
    // row_bytes_ is widened to size_t before the multiplication, so large offsets do not wrap in
    // 32 bits.
    return pixels_ + std::size_t{row_bytes_} * static_cast<std::size_t>(row);
}

const uint8_t* WinPIPixmap::PixelAt(int16_t row, int16_t column, uint32_t bits) const {
    if (row < 0 || static_cast<uint32_t>(row) >= GetHeight() || column < 0 ||
        static_cast<uint32_t>(column) >= GetWidth()) {
        Refuse("Pixel " + std::to_string(row) + ", " + std::to_string(column) +
               " is outside the pixmap");
    }
    // column * bits / 8 gives the byte holding the pixel: column 5 at 4 bits is byte 2, and column
    // 2 at 24 bits is byte 6.
    return pixels_ + std::size_t{row_bytes_} * static_cast<std::size_t>(row) +
           static_cast<std::size_t>(column) * bits / 8;
}

uint8_t WinPIPixmap::GetIndex(int16_t row, int16_t column) const {
    if (!IsIndexed()) {
        Refuse("A " + std::to_string(header_.bit_count) + "-bit pixmap has no palette indices");
    }
    const uint16_t depth = header_.bit_count;
    const uint8_t byte = *PixelAt(row, column, depth);
    if (depth == 8) return byte;
    const unsigned per_byte = 8 / depth;
    // Pixels are packed from the high bits down: at 4 bits, column 2 has shift 4 (the high nibble)
    // and column 3 has shift 0; at 1 bit, column 0 has shift 7.
    const unsigned shift = 8 - depth * (static_cast<unsigned>(column) % per_byte + 1);
    return static_cast<uint8_t>((byte >> shift) & ((1u << depth) - 1));
}

void WinPIPixmap::SetIndex(int16_t row, int16_t column, uint8_t value) {
    if (!IsIndexed()) {
        Refuse("A " + std::to_string(header_.bit_count) + "-bit pixmap has no palette indices");
    }
    const uint16_t depth = header_.bit_count;
    auto* byte = const_cast<uint8_t*>(PixelAt(row, column, depth));
    if (depth == 8) {
        *byte = value;
        return;
    }
    const unsigned per_byte = 8 / depth;
    const unsigned shift = 8 - depth * (static_cast<unsigned>(column) % per_byte + 1);
    // Only the pixel's own bits change, and bits of the value above the depth are masked off.
    const unsigned mask = ((1u << depth) - 1) << shift;
    *byte =
        static_cast<uint8_t>((*byte & ~mask) | ((static_cast<unsigned>(value) << shift) & mask));
}

uint8_t* WinPIPixmap::ColourByte(int16_t row, int16_t column, int offset) {
    const uint16_t depth = header_.bit_count;
    // At indexed depths the pointer goes into the palette entry, so writing through it recolours
    // every pixel that uses that index.
    if (IsIndexed()) return reinterpret_cast<uint8_t*>(&palette_[GetIndex(row, column)]) + offset;
    // Pixel bytes follow BMP order, with blue at offset 0, green at 1 and red at 2; 16-bit pixels
    // have no separate colour bytes and are refused.
    if (depth == 24 || depth == 32)
        return const_cast<uint8_t*>(PixelAt(row, column, depth)) + offset;
    Refuse("A " + std::to_string(depth) + "-bit pixmap has no colour bytes");
}

uint8_t* WinPIPixmap::RedByte(int16_t row, int16_t column) {
    return ColourByte(row, column, 2);
}
uint8_t* WinPIPixmap::GreenByte(int16_t row, int16_t column) {
    return ColourByte(row, column, 1);
}
uint8_t* WinPIPixmap::BlueByte(int16_t row, int16_t column) {
    return ColourByte(row, column, 0);
}

uint8_t* WinPIPixmap::AlphaByte(int16_t row, int16_t column) {
    if (header_.bit_count != 32) Refuse("Only a 32-bit pixmap has alpha bytes");
    // The fourth byte of a 32-bit pixel, after blue, green and red.
    return const_cast<uint8_t*>(PixelAt(row, column, 32)) + 3;
}

}  // namespace lumora
