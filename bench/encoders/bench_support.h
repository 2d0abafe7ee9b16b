#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "encoders/still/still_bitmap.h"

namespace lumora::bench {

/// A 24-bit bitmap in memory.
class RgbBitmap : public StillBitmap {
  public:
    RgbBitmap(int width, int height) : width_(width), height_(height), rgb_(width * height * 3) {}
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    void ReadRowRgb(int row, uint8_t* rgb) const override;
    std::vector<uint8_t>& Rgb() { return rgb_; }
    /// Writes a binary PPM for the command-line tools.
    void WritePpm(const std::string& path) const;

  private:
    int width_, height_;
    std::vector<uint8_t> rgb_;
};

/// A gradient with texture and strong noise of the given amplitude.
RgbBitmap NoisyPicture(int width, int height, int noise);

/// A private temporary folder, removed when the object goes.
class ScratchFolder {
  public:
    ScratchFolder();
    ~ScratchFolder();
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

/// Runs a shell command and returns its exit status.
int Run(const std::string& command);

}  // namespace lumora::bench
