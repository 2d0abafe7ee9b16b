/*
 * Reads a whole .bmp file, checks its headers against the file's length, and repacks it as one
 * block of info header, palette and pixel rows. The two helpers decode little-endian fields at
 * fixed offsets of the byte vector. The entry point reports failure as an empty vector, with the
 * reason in why.
 */
#include "host/bitmap_file.h"

#include <fstream>
#include <iterator>

namespace lumora::host {
namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;

uint32_t Little32(const std::vector<uint8_t>& bytes, std::size_t at) {
    return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
           static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

uint16_t Little16(const std::vector<uint8_t>& bytes, std::size_t at) {
    return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

}  // namespace

std::vector<uint8_t> ReadPackedBitmap(const std::string& path, std::string& why) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = "cannot be read";
        return {};
    }
    const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), {}};
    if (file.size() < kFileHeaderSize + kInfoHeaderSize || file[0] != 'B' || file[1] != 'M') {
        why = "is not a bitmap file";
        return {};
    }
    // The library reads as much as the header promises, so the file must hold all of it.
    const uint64_t rowsAt = Little32(file, 10);
    const std::size_t info = kFileHeaderSize;
    const uint64_t headerSize = Little32(file, info);
    const auto width = static_cast<int32_t>(Little32(file, info + 4));
    const auto height = static_cast<int32_t>(Little32(file, info + 8));
    const uint16_t depth = Little16(file, info + 14);
    const uint64_t used = Little32(file, info + 32);
    // A zero colors-used field means a full palette for depths up to 8 (depth 8 gives 256 entries,
    // 1024 bytes) and no palette above that.
    const uint64_t palette = used != 0 ? used : (depth <= 8 ? uint64_t{1} << depth : 0);
    const uint64_t paletteEnd = info + headerSize + palette * 4;
    if (width <= 0 || height <= 0 || depth == 0 || depth > 32 || headerSize < kInfoHeaderSize) {
        why = "has a header the library cannot take";
        return {};
    }
    // Each row is padded to a multiple of four bytes. Width 720 at depth 24 gives (17280 + 31) /
    // 32 * 4 = 2160 bytes, and height 480 gives 1036800 in all. The sums are done in 64 bits so
    // header values cannot wrap.
    const uint64_t rowBytes = (uint64_t{static_cast<uint32_t>(width)} * depth + 31) / 32 * 4 *
                              static_cast<uint32_t>(height);
    if (paletteEnd > rowsAt || rowsAt + rowBytes > file.size()) {
        why = "is cut short";
        return {};
    }
    // Copying from the info header up to the palette end, then the rows, drops the file header and
    // any gap before the rows.
    std::vector<uint8_t> packed(file.begin() + info, file.begin() + static_cast<long>(paletteEnd));
    packed.insert(packed.end(), file.begin() + static_cast<long>(rowsAt),
                  file.begin() + static_cast<long>(rowsAt + rowBytes));
    return packed;
}

}  // namespace lumora::host
