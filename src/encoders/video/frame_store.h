// Pictures in memory: 4:2:0 frame stores and RGB input pictures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lumora {

/// One 4:2:0 picture at coded size: a luma plane and two chroma planes, rows top first.
struct FrameStore {
    std::vector<uint8_t> y;
    std::vector<uint8_t> cb;
    std::vector<uint8_t> cr;

    FrameStore() = default;
    FrameStore(int width, int height)
        : y(static_cast<size_t>(width) * height),
          cb(static_cast<size_t>(width / 2) * (height / 2)),
          cr(static_cast<size_t>(width / 2) * (height / 2)) {}

    /// Plane 0 luma, 1 Cb, 2 Cr.
    uint8_t* Plane(int component) {
        return component == 0 ? y.data() : (component == 1 ? cb.data() : cr.data());
    }
    const uint8_t* Plane(int component) const {
        return component == 0 ? y.data() : (component == 1 ? cb.data() : cr.data());
    }
};

/// An input picture in memory: rows top first, three bytes red, green, blue per pixel.
struct RgbPicture {
    int width = 0;
    int height = 0;
    const uint8_t* rgb = nullptr;
};

}  // namespace lumora
