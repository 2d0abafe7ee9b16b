/*
 * Builds repeatable test pictures, decodes MPEG-2 video through ffmpeg, and reads encoded bytes
 * bit by bit or by start code. Each picture maker fills the three bytes of every pixel from a
 * formula, from seeded noise, or from a pattern shifted by the frame number, so the same seed or
 * frame always gives the same image. DecodeStream writes the stream into the temp folder, runs
 * ffmpeg to get raw 4:2:0 frames, and reads them back with ReadFileBytes. A decoder error fails
 * the current test through EXPECT, but the function still returns whatever bytes were written.
 */
#include "encoder_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <stdexcept>

namespace lumora::testing {

MemoryBitmap NaturalPicture(int width, int height, unsigned seed) {
    MemoryBitmap bitmap(width, height);
    std::mt19937 random(seed);
    std::normal_distribution<double> grain(0.0, 2.0);
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const double u = static_cast<double>(column) / width,
                         v = static_cast<double>(row) / height;
            // One texture wave is shared by all three channels with different weights, while the
            // grain is drawn separately for each channel.
            const double texture =
                18.0 * std::sin(column * 0.11 + 3.0 * std::sin(row * 0.05)) * std::cos(row * 0.07);
            const double r = 60 + 140 * u + texture + grain(random);
            const double g = 40 + 120 * v + 0.6 * texture + grain(random);
            const double b = 170 - 90 * u * v - 0.4 * texture + grain(random);
            uint8_t* p = bitmap.Pixel(row, column);
            // Each value is clamped and then truncated, so 255.7 becomes 255 and -3 becomes 0.
            p[0] = static_cast<uint8_t>(std::clamp(r, 0.0, 255.0));
            p[1] = static_cast<uint8_t>(std::clamp(g, 0.0, 255.0));
            p[2] = static_cast<uint8_t>(std::clamp(b, 0.0, 255.0));
        }
    }
    return bitmap;
}

MemoryBitmap NoisePicture(int width, int height, unsigned seed) {
    MemoryBitmap bitmap(width, height);
    std::mt19937 random(seed);
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            uint8_t* p = bitmap.Pixel(row, column);
            // Each channel takes the low 8 bits of one 32-bit draw, in row-major order, so the
            // seed fixes the whole picture.
            for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(random() & 0xFF);
        }
    }
    return bitmap;
}

MemoryBitmap MovingPicture(int width, int height, int frame) {
    MemoryBitmap bitmap(width, height);
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            // Subtracting frame moves the pattern one pixel right and one pixel down per frame.
            // Frame 2 at (5,5) shows what frame 0 showed at (3,3).
            const int x = column - frame, y = row - frame;
            const double value =
                128 + 60 * std::sin(x * 0.2) * std::cos(y * 0.15) + 40 * std::sin((x + y) * 0.05);
            uint8_t* p = bitmap.Pixel(row, column);
            p[0] = static_cast<uint8_t>(std::clamp(value, 0.0, 255.0));
            // Green is the inverse of red, so the two channels move in opposite directions.
            p[1] = static_cast<uint8_t>(std::clamp(255 - value, 0.0, 255.0));
            p[2] = static_cast<uint8_t>(std::clamp(value * 0.5 + 60, 0.0, 255.0));
        }
    }
    return bitmap;
}

std::vector<uint8_t> DecodeStream(const std::vector<uint8_t>& stream, const TempFolder& folder,
                                  const std::string& name) {
    const auto path = folder / (name + ".m2v");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(stream.data()),
               static_cast<std::streamsize>(stream.size()));
    const auto raw = folder / (name + ".yuv");
    int status = 0;
    const std::string errors =
        RunCommand("ffmpeg -v error -nostdin -err_detect explode -i '" + path.string() +
                       "' -f rawvideo -pix_fmt yuv420p '" + raw.string() + "' 2>&1",
                   status);
    EXPECT_EQ(status, 0) << name << ": " << errors;
    EXPECT_EQ(errors, "") << name;
    // If ffmpeg wrote no file, the stream fails to open and an empty vector is returned.
    return ReadFileBytes(raw);
}

std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t BitCursor::Get(int count) {
    uint32_t value = 0;
    // Bits are read most significant first, and bit_ carries over between calls. From the byte
    // 0xA0, Get(3) returns 0b101 = 5 and the next Get continues at the fourth bit.
    for (int i = 0; i < count; ++i, ++bit_) {
        if (bit_ / 8 >= bytes_.size()) throw std::out_of_range("read past the end of the stream");
        value = (value << 1) | ((bytes_[bit_ / 8] >> (7 - bit_ % 8)) & 1u);
    }
    return value;
}

size_t FindStartCode(const std::vector<uint8_t>& bytes, uint8_t code, size_t from) {
    // The test i + 3 < size keeps all four compared bytes inside the vector. The returned offset
    // points at the first zero byte of the prefix.
    for (size_t i = from; i + 3 < bytes.size(); ++i) {
        if (bytes[i] == 0 && bytes[i + 1] == 0 && bytes[i + 2] == 1 && bytes[i + 3] == code)
            return i;
    }
    return std::string::npos;
}

}  // namespace lumora::testing
