#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "encoders/still/still_bitmap.h"
#include "support/run_command.h"
#include "support/temp_folder.h"

namespace lumora::testing {

/// A 24-bit bitmap held in memory, rows top first.
class MemoryBitmap : public StillBitmap {
  public:
    MemoryBitmap(int width, int height)
        : width_(width), height_(height), rgb_(width * height * 3) {}
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    void ReadRowRgb(int row, uint8_t* rgb) const override {
        std::copy_n(rgb_.data() + static_cast<size_t>(row) * width_ * 3, width_ * 3, rgb);
    }
    uint8_t* Pixel(int row, int column) {
        return rgb_.data() + (static_cast<size_t>(row) * width_ + column) * 3;
    }
    const std::vector<uint8_t>& Rgb() const { return rgb_; }

    /// Writes the bitmap as a binary PPM for the independent tools.
    void WritePpm(const std::filesystem::path& path) const {
        std::ofstream out(path, std::ios::binary);
        out << "P6\n" << width_ << " " << height_ << "\n255\n";
        out.write(reinterpret_cast<const char*>(rgb_.data()),
                  static_cast<std::streamsize>(rgb_.size()));
    }

  private:
    int width_;
    int height_;
    std::vector<uint8_t> rgb_;
};

/// A smooth gradient with soft texture and mild grain: a stand-in for a photograph.
MemoryBitmap NaturalPicture(int width, int height, unsigned seed = 1);
/// Uniform random pixels: the hardest picture to compress.
MemoryBitmap NoisePicture(int width, int height, unsigned seed = 7);
/// A picture whose content moves right and down by frame pixels (for predicted pictures).
MemoryBitmap MovingPicture(int width, int height, int frame);

/// Writes an elementary stream under the name and decodes it with ffmpeg to planar 4:2:0,
/// expecting a clean decode; the decoded bytes.
std::vector<uint8_t> DecodeStream(const std::vector<uint8_t>& stream, const TempFolder& folder,
                                  const std::string& name);

/// The whole file.
std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path);

/// Reads fields most significant bit first from a byte buffer.
class BitCursor {
  public:
    BitCursor(const std::vector<uint8_t>& bytes, size_t byte_offset)
        : bytes_(bytes), bit_(byte_offset * 8) {}
    uint32_t Get(int count);
    size_t BitPosition() const { return bit_; }

  private:
    const std::vector<uint8_t>& bytes_;
    size_t bit_;
};

/// Byte offset of the first start code 00 00 01 code at or after from, or npos.
size_t FindStartCode(const std::vector<uint8_t>& bytes, uint8_t code, size_t from = 0);

}  // namespace lumora::testing
