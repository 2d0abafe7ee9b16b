#include "encoders/video/picture_reader.h"

#include <algorithm>

#include "encoders/video/encoder_error.h"

namespace lumora {
namespace {

struct LumaWeights {
    double r, g, b;
};

LumaWeights WeightsOf(int matrix_coefficients) {
    switch (matrix_coefficients) {
        case 1:
            return {0.2125, 0.7154, 0.0721};
        case 4:
            return {0.30, 0.59, 0.11};
        case 7:
            return {0.212, 0.701, 0.087};
        default:
            return {0.299, 0.587, 0.114};
    }
}

uint8_t Clip(int value) {
    return static_cast<uint8_t>(std::clamp(value, 0, 255));
}

// Repeats the last real pixel of each row to the right, then the last real row downwards.
void ExtendPlane(std::vector<uint8_t>& plane, int width, int height, int real_width,
                 int real_height) {
    for (int row = 0; row < real_height; ++row) {
        uint8_t* line = plane.data() + static_cast<size_t>(row) * width;
        std::fill(line + real_width, line + width, line[real_width - 1]);
    }
    for (int row = real_height; row < height; ++row) {
        std::copy_n(plane.data() + static_cast<size_t>(real_height - 1) * width, width,
                    plane.data() + static_cast<size_t>(row) * width);
    }
}

// Six pairs of taps between two samples: the half-sample phase of the subsampled chroma.
template <typename SampleAt>
inline int HalfPhaseSum(SampleAt at) {
    return (228 * (at(0) + at(1)) + 70 * (at(-1) + at(2)) - 37 * (at(-2) + at(3)) -
            21 * (at(-3) + at(4)) + 11 * (at(-4) + at(5)) + 5 * (at(-5) + at(6)) + 256) >>
           9;
}

// Positions beyond the line repeat its first or last sample.
int HalfPhaseTaps(const uint8_t* s, int i, int stride, int last) {
    if (i >= 5 && i + 6 <= last) {
        return HalfPhaseSum([&](int k) { return static_cast<int>(s[(i + k) * stride]); });
    }
    return HalfPhaseSum(
        [&](int k) { return static_cast<int>(s[std::clamp(i + k, 0, last) * stride]); });
}

// Co-sited taps of MPEG-1 horizontal subsampling.
int CositedTaps(const uint8_t* s, int i, int last) {
    const auto at = [&](int k) { return static_cast<int>(s[std::clamp(i + k, 0, last)]); };
    return (22 * (at(-5) + at(5)) - 52 * (at(-3) + at(3)) + 159 * (at(-1) + at(1)) + 256 * at(0) +
            256) >>
           9;
}

void Subsample(const EncoderContext& c, const std::vector<uint8_t>& full, uint8_t* out) {
    const int width = c.width;
    const int height = c.height;
    const int half_width = width / 2;
    std::vector<uint8_t> horizontal(static_cast<size_t>(half_width) * height);
    for (int row = 0; row < height; ++row) {
        const uint8_t* s = full.data() + static_cast<size_t>(row) * width;
        uint8_t* d = horizontal.data() + static_cast<size_t>(row) * half_width;
        for (int x = 0; x < width; x += 2) {
            d[x / 2] = Clip(c.mode.mpeg1 ? CositedTaps(s, x, width - 1)
                                         : HalfPhaseTaps(s, x, 1, width - 1));
        }
    }
    // Vertically row by row, so that each output row reads twelve whole input rows.
    for (int y = 0; y < height; y += 2) {
        const uint8_t* rows[12];
        for (int k = -5; k <= 6; ++k) {
            rows[k + 5] = horizontal.data() +
                          static_cast<size_t>(std::clamp(y + k, 0, height - 1)) * half_width;
        }
        uint8_t* d = out + static_cast<size_t>(y / 2) * half_width;
        for (int column = 0; column < half_width; ++column) {
            d[column] =
                Clip(HalfPhaseSum([&](int k) { return static_cast<int>(rows[k + 5][column]); }));
        }
    }
}

}  // namespace

void ReadFrame(const EncoderContext& c, const RgbPicture& picture, FrameStore& frame) {
    const int real_width = c.mode.horizontal_size;
    const int real_height = c.mode.vertical_size;
    if (picture.rgb == nullptr || picture.width != real_width || picture.height != real_height) {
        LUMORA_ENCODER_ERROR("picture size does not match the sequence");
    }
    const LumaWeights w = WeightsOf(c.matrix_coefficients);
    const double cb_scale = (224.0 / 256.0) * (0.5 / (1.0 - w.b));
    const double cr_scale = (224.0 / 256.0) * (0.5 / (1.0 - w.r));
    const size_t plane_size = static_cast<size_t>(c.width) * c.height;
    std::vector<uint8_t> cb(plane_size), cr(plane_size);
    frame.y.resize(plane_size);
    for (int row = 0; row < real_height; ++row) {
        const uint8_t* pixel = picture.rgb + static_cast<size_t>(row) * real_width * 3;
        const size_t base = static_cast<size_t>(row) * c.width;
        for (int column = 0; column < real_width; ++column, pixel += 3) {
            const double r = pixel[0], g = pixel[1], b = pixel[2];
            const double y = w.r * r + w.g * g + w.b * b;
            frame.y[base + column] = static_cast<uint8_t>((219.0 / 256.0) * y + 16.5);
            cb[base + column] = static_cast<uint8_t>(cb_scale * (b - y) + 128.5);
            cr[base + column] = static_cast<uint8_t>(cr_scale * (r - y) + 128.5);
        }
    }
    ExtendPlane(frame.y, c.width, c.height, real_width, real_height);
    ExtendPlane(cb, c.width, c.height, real_width, real_height);
    ExtendPlane(cr, c.width, c.height, real_width, real_height);
    frame.cb.resize(static_cast<size_t>(c.chroma_width) * c.chroma_height);
    frame.cr.resize(frame.cb.size());
    Subsample(c, cb, frame.cb.data());
    Subsample(c, cr, frame.cr.data());
}

}  // namespace lumora
