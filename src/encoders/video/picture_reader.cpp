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

// Six pairs of taps between two samples: the half-sample phase of the subsampled chroma. The
// arguments are the sample pairs from the nearest (a0 + b0) to the farthest.
inline int HalfPhaseSum(int p0, int p1, int p2, int p3, int p4, int p5) {
    return (228 * p0 + 70 * p1 - 37 * p2 - 21 * p3 + 11 * p4 + 5 * p5 + 256) >> 9;
}

// One row halved between its sample pairs; positions beyond the row repeat its first or last
// sample. The padded row is split into its even and odd samples so that every tap reads
// consecutive memory.
void HalveRow(const uint8_t* s, int width, uint8_t* out, std::vector<int>& even,
              std::vector<int>& odd) {
    constexpr int kPad = 6;
    const int padded = width + 2 * kPad;
    even.resize(padded / 2);
    odd.resize(padded / 2);
    for (int i = 0; i < padded; ++i) {
        const int value = s[std::clamp(i - kPad, 0, width - 1)];
        (i % 2 == 0 ? even : odd)[i / 2] = value;
    }
    const int* e = even.data();
    const int* o = odd.data();
    for (int x = 0; x < width / 2; ++x) {
        // Output x lies between samples 2x and 2x + 1, at padded positions 2x + 6 and 2x + 7.
        out[x] = Clip(HalfPhaseSum(e[x + 3] + o[x + 3], o[x + 2] + e[x + 4], e[x + 2] + o[x + 4],
                                   o[x + 1] + e[x + 5], e[x + 1] + o[x + 5], o[x] + e[x + 6]));
    }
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
    std::vector<int> even, odd;
    for (int row = 0; row < height; ++row) {
        const uint8_t* s = full.data() + static_cast<size_t>(row) * width;
        uint8_t* d = horizontal.data() + static_cast<size_t>(row) * half_width;
        if (c.mode.mpeg1) {
            for (int x = 0; x < width; x += 2) d[x / 2] = Clip(CositedTaps(s, x, width - 1));
        } else {
            HalveRow(s, width, d, even, odd);
        }
    }
    // Vertically row by row, so that each output row reads twelve whole input rows.
    for (int y = 0; y < height; y += 2) {
        const uint8_t* r[12];
        for (int k = -5; k <= 6; ++k) {
            r[k + 5] = horizontal.data() +
                       static_cast<size_t>(std::clamp(y + k, 0, height - 1)) * half_width;
        }
        uint8_t* d = out + static_cast<size_t>(y / 2) * half_width;
        for (int x = 0; x < half_width; ++x) {
            d[x] = Clip(HalfPhaseSum(r[5][x] + r[6][x], r[4][x] + r[7][x], r[3][x] + r[8][x],
                                     r[2][x] + r[9][x], r[1][x] + r[10][x], r[0][x] + r[11][x]));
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
    // Each row is first split into its three colours, so that the conversion runs over plain
    // arrays and vectorises.
    std::vector<double> red(real_width), green(real_width), blue(real_width);
    for (int row = 0; row < real_height; ++row) {
        const uint8_t* pixel = picture.rgb + static_cast<size_t>(row) * real_width * 3;
        for (int column = 0; column < real_width; ++column, pixel += 3) {
            red[column] = pixel[0];
            green[column] = pixel[1];
            blue[column] = pixel[2];
        }
        const size_t base = static_cast<size_t>(row) * c.width;
        uint8_t* y_row = frame.y.data() + base;
        uint8_t* cb_row = cb.data() + base;
        uint8_t* cr_row = cr.data() + base;
        for (int column = 0; column < real_width; ++column) {
            const double r = red[column], g = green[column], b = blue[column];
            const double y = w.r * r + w.g * g + w.b * b;
            y_row[column] = static_cast<uint8_t>(static_cast<int>((219.0 / 256.0) * y + 16.5));
            cb_row[column] = static_cast<uint8_t>(static_cast<int>(cb_scale * (b - y) + 128.5));
            cr_row[column] = static_cast<uint8_t>(static_cast<int>(cr_scale * (r - y) + 128.5));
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
