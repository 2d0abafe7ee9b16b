#include "api/dib_import.h"

#include <span>
#include <string>

#include "runtime/byte_order.h"
#include "runtime/errors.h"

namespace lumora {
namespace {

// The three info headers in use: the original, and the two later ones with colour space data.
constexpr uint32_t kInfoHeaderSizes[] = {40, 108, 124};
constexpr uint32_t kLargestPalette = 256;
// No menu picture comes near this; a header asking for more is taken as malformed before any
// span over the host's memory is formed.
constexpr uint64_t kMaxRowBytes = uint64_t{1} << 30;

[[noreturn]] void Refuse(const std::string& why) {
    ThrowDVDErrMsg(kBadBitmapError, why);
}

uint32_t PaletteEntries(const BitmapInfoHeader& header) {
    if (header.clr_used == 0) return header.bit_count <= 8 ? 1u << header.bit_count : 0;
    const uint32_t allowed = header.bit_count <= 8 ? 1u << header.bit_count : kLargestPalette;
    if (header.clr_used > allowed) {
        Refuse("Bitmap palette of " + std::to_string(header.clr_used) +
               " colours is too large for " + std::to_string(header.bit_count) + " bits per pixel");
    }
    return header.clr_used;
}

}  // namespace

std::size_t DibPixelOffset(const BitmapInfoHeader& header) {
    bool known = false;
    for (const uint32_t size : kInfoHeaderSizes) known = known || header.size == size;
    if (!known) Refuse("Bitmap info header size " + std::to_string(header.size) + " is unknown");
    return std::size_t{header.size} + std::size_t{PaletteEntries(header)} * sizeof(RgbQuad);
}

std::unique_ptr<WinPIPixmap> CopyDib(const uint8_t* info) {
    if (info == nullptr) Refuse("No bitmap given");
    // The size field comes first and tells how much header there is to read.
    const uint32_t size = ReadLittle32(info);
    if (size < BitmapInfoHeader::kSize) {
        Refuse("Bitmap info header size " + std::to_string(size) + " is unknown");
    }
    const BitmapInfoHeader header =
        BitmapInfoHeader::Read(std::span<const uint8_t>(info, BitmapInfoHeader::kSize));
    const std::size_t offset = DibPixelOffset(header);
    if (header.width <= 0 || header.height <= 0) {
        Refuse("Bitmap size " + std::to_string(header.width) + " x " +
               std::to_string(header.height) + " must be positive");
    }
    const uint64_t stride =
        (uint64_t{static_cast<uint32_t>(header.width)} * header.bit_count + 31) / 32 * 4;
    const uint64_t rowBytes = stride * static_cast<uint32_t>(header.height);
    if (header.bit_count == 0 || rowBytes > kMaxRowBytes) {
        Refuse("Bitmap of " + std::to_string(header.width) + " x " + std::to_string(header.height) +
               " x " + std::to_string(header.bit_count) + " cannot be a menu picture");
    }
    return std::make_unique<WinPIPixmap>(std::span<const uint8_t>(info, offset),
                                         std::span<const uint8_t>(info + offset, rowBytes), true);
}

}  // namespace lumora
