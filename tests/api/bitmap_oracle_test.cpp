// LM_NewBitmap judged by outside tools: ImageMagick writes the bitmap files, ffmpeg decodes
// them, and every pixel of the copy must be the colour ffmpeg reads.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "api/export_objects.h"
#include "lumora/lumora.h"
#include "runtime/byte_order.h"
#include "runtime/pixmap.h"
#include "support/temp_folder.h"

namespace lumora {
namespace {

// Absolute path of ImageMagick's convert; HaveTools also checks that its version text names
// ImageMagick.
constexpr const char* kConvert = "/usr/bin/convert";
// Size of the BMP file header that comes before the info header; fields in it such as the total
// size (offset 2) and the pixel-data offset (offset 10) are read from the start of the file.
constexpr std::size_t kFileHeaderSize = 14;

// Runs the command through the shell and returns all of its standard output; stderr is captured
// only when the command itself redirects it with 2>&1. The status is -1 if the pipe cannot open.
std::string RunTool(const std::string& command, int& status) {
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        status = -1;
        return output;
    }
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
    // pclose gives the shell's wait status, so zero means the command exited with 0.
    status = ::pclose(pipe);
    return output;
}

bool HaveTools() {
    int status = 0;
    const std::string version = RunTool(std::string(kConvert) + " -version 2>/dev/null", status);
    // A convert that exits 0 but does not name ImageMagick counts as missing, and so the test is
    // skipped.
    if (status != 0 || version.find("ImageMagick") == std::string::npos) return false;
    RunTool("ffmpeg -version >/dev/null 2>&1", status);
    return status == 0;
}

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// Cuts an 8-bit or 4-bit file's palette to the entries its pixels use and writes that count
// as biClrUsed, so that the file has fewer palette entries than its depth allows.
void ShrinkPalette(std::vector<uint8_t>& file) {
    // Info-header offsets per the BMP format: header size at 0, width at 4, height at 8, bit count
    // at 14 and biClrUsed at 32.
    uint8_t* info = file.data() + kFileHeaderSize;
    const uint32_t width = ReadLittle32(info + 4);
    const uint32_t height = ReadLittle32(info + 8);
    const uint16_t depth = ReadLittle16(info + 14);
    ASSERT_TRUE(depth == 4 || depth == 8);
    const uint32_t offset = ReadLittle32(file.data() + 10);
    // Each row is padded to a multiple of 4 bytes: 13 pixels at 4 bits give (52+31)/32*4 = 8
    // bytes.
    const uint32_t stride = (width * depth + 31) / 32 * 4;
    uint32_t used = 0;
    for (uint32_t row = 0; row < height; ++row) {
        for (uint32_t column = 0; column < width; ++column) {
            const uint8_t byte = file[offset + row * stride + column * depth / 8];
            // At 4 bits, column*4/8 is column/2, and even columns sit in the high nibble; column 3
            // reads the low nibble of byte 1.
            const uint32_t index = depth == 8 ? byte : (column % 2 == 0 ? byte >> 4 : byte & 0xF);
            // used ends as the highest index plus one, not a count of distinct indices, so every
            // entry up to the highest one is kept.
            used = std::max(used, index + 1);
        }
    }
    // The palette fills the gap between the end of the info header and the pixel data: 16
    // four-byte entries give 64 bytes.
    const uint32_t paletteBytes =
        offset - static_cast<uint32_t>(kFileHeaderSize) - ReadLittle32(info);
    const uint32_t cut = paletteBytes - used * 4;
    // An ASSERT in this void helper returns only from the helper, but gtest still records the
    // failure.
    ASSERT_LT(used, 1u << depth);
    // The cut entries are the last ones, directly before the pixels; the offset and the file size
    // are then lowered by the same amount.
    file.erase(file.begin() + offset - cut, file.begin() + offset);
    WriteLittle32(info + 32, used);
    WriteLittle32(file.data() + 10, offset - cut);
    WriteLittle32(file.data() + 2, static_cast<uint32_t>(file.size()));
}

// name also becomes the test's name; depth is the bit count ImageMagick must have written; shrink
// makes ShrinkPalette run before decoding.
struct OracleCase {
    const char* name;
    const char* picture;  // ImageMagick arguments that make the picture
    uint16_t depth;
    bool shrink;
};

class BitmapOracleTest : public ::testing::TestWithParam<OracleCase> {
  protected:
    void SetUp() override {
        if (!HaveTools()) GTEST_SKIP() << "ImageMagick or ffmpeg is not installed";
    }

    testing::TempFolder temp_;
    // Declared after temp_, so the folder is built before this reference binds to its path.
    const std::filesystem::path& folder_ = temp_.Path();
};

TEST_P(BitmapOracleTest, EveryPixelIsTheColourFfmpegDecodes) {
    const OracleCase& c = GetParam();
    const std::filesystem::path bmp = folder_ / "picture.bmp";
    // With BMP3 and -compress none, ImageMagick writes an uncompressed file with a 40-byte info
    // header, which the size check below relies on.
    const std::string type = c.depth > 8 ? "TrueColor" : "Palette";
    int status = 0;
    RunTool(std::string(kConvert) + " " + c.picture + " -type " + type + " -compress none BMP3:'" +
                bmp.string() + "' 2>&1",
            status);
    ASSERT_EQ(status, 0);
    std::vector<uint8_t> file = ReadFile(bmp);
    ASSERT_GT(file.size(), kFileHeaderSize + 40);
    // ImageMagick picks the depth from the colour count, so three colours must come out as 4-bit.
    ASSERT_EQ(ReadLittle16(file.data() + kFileHeaderSize + 14), c.depth) << c.name;
    if (c.shrink) {
        ShrinkPalette(file);
        WriteFile(bmp, file);
    }

    // rgb24 gives 3 bytes per pixel with the top row first; for 13x7 that is 273 bytes.
    const std::string rgb =
        RunTool("ffmpeg -v error -threads 1 -i '" + bmp.string() + "' -f rawvideo -pix_fmt rgb24 -",
                status);
    ASSERT_EQ(status, 0);

    // Only the info header onwards is handed over, as a host holding a bitmap in memory does.
    std::vector<uint8_t> info(file.begin() + kFileHeaderSize, file.end());
    LM_Bitmap* bitmap = LM_NewBitmap(info.data());
    ASSERT_NE(bitmap, nullptr);
    // Overwriting the host's buffer after the call shows that the pixmap holds its own copy.
    info.assign(info.size(), 0xEE);  // the copy must not depend on the host's bytes
    const auto pixmap = LiveObject<WinPIPixmap>(bitmap);
    const uint32_t width = pixmap->GetWidth();
    const uint32_t height = pixmap->GetHeight();
    ASSERT_EQ(rgb.size(), std::size_t{width} * height * 3);
    for (uint32_t row = 0; row < height; ++row) {
        // Row 0 of the bitmap is its bottom line; ffmpeg writes the top line first.
        const std::size_t line = std::size_t{height - 1 - row} * width * 3;
        for (uint32_t column = 0; column < width; ++column) {
            const auto r = static_cast<int16_t>(row);
            const auto col = static_cast<int16_t>(column);
            const std::size_t at = line + column * 3;
            ASSERT_EQ(*pixmap->RedByte(r, col), static_cast<uint8_t>(rgb[at]))
                << c.name << " row " << row << " column " << column;
            ASSERT_EQ(*pixmap->GreenByte(r, col), static_cast<uint8_t>(rgb[at + 1]))
                << c.name << " row " << row << " column " << column;
            ASSERT_EQ(*pixmap->BlueByte(r, col), static_cast<uint8_t>(rgb[at + 2]))
                << c.name << " row " << row << " column " << column;
        }
    }
    LM_DisposeBitmap(bitmap);
}

// Each short-palette case reuses the picture of its full-palette twin, so both decode to the same
// pixels.
INSTANTIATE_TEST_SUITE_P(
    ImageMagickFiles, BitmapOracleTest,
    ::testing::Values(
        OracleCase{"TwoColours1Bit", "-size 13x7 xc:white -fill navy -draw 'rectangle 2,1 5,4'", 1,
                   false},
        OracleCase{"ThreeColours4Bit",
                   "-size 13x7 xc:red -fill blue -draw 'point 1,1' -fill lime -draw 'point 2,5'", 4,
                   false},
        OracleCase{"ThreeColours4BitShortPalette",
                   "-size 13x7 xc:red -fill blue -draw 'point 1,1' -fill lime -draw 'point 2,5'", 4,
                   true},
        OracleCase{"FortyColours8Bit", "-size 31x9 xc: -seed 3 +noise Random -colors 40", 8, false},
        OracleCase{"FortyColours8BitShortPalette",
                   "-size 31x9 xc: -seed 3 +noise Random -colors 40", 8, true},
        OracleCase{"TrueColour24Bit", "-size 17x5 xc: -seed 5 +noise Random", 24, false}),
    [](const ::testing::TestParamInfo<OracleCase>& info) { return info.param.name; });

}  // namespace
}  // namespace lumora
