/*
 * Helpers shared by the encoder benchmarks: an in-memory RGB picture that the still encoders can
 * read row by row and save as PPM, a seeded noisy test pattern, a temporary folder removed by its
 * destructor, and a shell runner that reduces the wait status to an exit code.
 */
#include "bench_support.h"

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

namespace lumora::bench {

void RgbBitmap::ReadRowRgb(int row, uint8_t* rgb) const {
    // Rows are packed three bytes per pixel: for width 720, row 2 starts 4320 bytes in and 2160
    // bytes are copied.
    std::memcpy(rgb, rgb_.data() + static_cast<size_t>(row) * width_ * 3,
                static_cast<size_t>(width_) * 3);
}

void RgbBitmap::WritePpm(const std::string& path) const {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << width_ << " " << height_ << "\n255\n";
    out.write(reinterpret_cast<const char*>(rgb_.data()),
              static_cast<std::streamsize>(rgb_.size()));
}

RgbBitmap NoisyPicture(int width, int height, int noise) {
    RgbBitmap bitmap(width, height);
    // A fixed seed gives the same grain on every call with the same arguments.
    std::mt19937 random(3);
    std::uniform_int_distribution<int> grain(-noise, noise);
    uint8_t* p = bitmap.Rgb().data();
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            // Ranges over 68 to 188; the three channels add 0, 30 and 60, so at column 0, row 0
            // they are 128, 158 and 188 before grain and clamping.
            const double base = 128 + 60 * std::sin(column * 0.07) * std::cos(row * 0.05);
            for (int c = 0; c < 3; ++c) {
                *p++ = static_cast<uint8_t>(std::clamp(base + 30 * c + grain(random), 0.0, 255.0));
            }
        }
    }
    return bitmap;
}

ScratchFolder::ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lumora-bench-XXXXXX").string();
    // mkdtemp fills in the X characters in place, which is why the pattern lives in a mutable
    // string.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ignored);
}

int Run(const std::string& command) {
    const int status = std::system(command.c_str());
    // A command ended by a signal gives -1, which callers treat as failure like any nonzero
    // status.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace lumora::bench
