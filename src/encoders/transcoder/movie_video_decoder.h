#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lumora {

/// Decodes the first video track of a movie file (anything FFmpeg reads) picture by picture into
/// RGB of a chosen size. Failures raise std::runtime_error with a text naming the file.
class MovieVideoDecoder {
  public:
    explicit MovieVideoDecoder(const std::string& path);
    ~MovieVideoDecoder();
    MovieVideoDecoder(const MovieVideoDecoder&) = delete;
    MovieVideoDecoder& operator=(const MovieVideoDecoder&) = delete;

    /// The number of coded pictures of the track, counted by reading the file through once.
    static int CountPictures(const std::string& path);

    /// Decodes the next picture into width x height RGB bytes (rows from the top, the picture
    /// scaled to the size by its nearest sample); false once the track has no more pictures.
    bool Next(int width, int height, std::vector<uint8_t>& rgb);

  private:
    struct Impl;
    bool Receive();

    std::unique_ptr<Impl> impl_;
    std::string path_;
    bool draining_ = false;
};

/// Converts one decoded picture's planes to RGB of the target size; exposed for tests.
/// `format` is an FFmpeg pixel format: 8-bit planar YUV of any chroma subsampling (limited or
/// full range, BT.601) and 8-bit packed RGB forms are read; others raise std::runtime_error.
void PictureToRgb(int format, bool full_range, const uint8_t* const planes[4], const int strides[4],
                  int source_width, int source_height, int width, int height,
                  std::vector<uint8_t>& rgb);

}  // namespace lumora
