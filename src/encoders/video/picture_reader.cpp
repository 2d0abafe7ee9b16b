#include "encoders/video/picture_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "encoders/video/encoder_error.h"
#include "encoders/video/lanes.h"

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

// The conversion in fixed point: each output sample is (r x r_weight + g x g_weight + b x
// b_weight + offset) / 2^22, truncated. The weight of each row's own colour is derived from the
// others, so that their sum is exact: grey gives luma 219/256 x grey + 16.5 and chroma exactly
// 128.5. Every sum stays below 2^31 and above 0.
constexpr int kFractionBits = 22;
constexpr int kFractionMask = (1 << kFractionBits) - 1;
// Each rounded weight is within 1/2 of 2^-22 of its value (the derived one within 1), so a sum
// is within 255 x 2 + 1/2 of 2^-22 of the exact conversion; one whose fraction lies within
// kStepGuard of a whole number may truncate to a different sample than the double form.
constexpr int kStepGuard = 1024;

struct FixedRow {
    int r, g, b, offset;
};

struct FixedWeights {
    FixedRow y, cb, cr;
};

int Fixed(double x) {
    return static_cast<int>(std::lround(x * (1 << kFractionBits)));
}

FixedWeights FixedWeightsOf(const LumaWeights& w, double cb_scale, double cr_scale) {
    constexpr double kLumaScale = 219.0 / 256.0;
    FixedWeights f{};
    f.y.r = Fixed(kLumaScale * w.r);
    f.y.g = Fixed(kLumaScale * w.g);
    f.y.b = Fixed(kLumaScale) - f.y.r - f.y.g;
    f.y.offset = Fixed(16.5);
    f.cb.r = Fixed(-cb_scale * w.r);
    f.cb.g = Fixed(-cb_scale * w.g);
    f.cb.b = -f.cb.r - f.cb.g;
    f.cb.offset = Fixed(128.5);
    f.cr.g = Fixed(-cr_scale * w.g);
    f.cr.b = Fixed(-cr_scale * w.b);
    f.cr.r = -f.cr.g - f.cr.b;
    f.cr.offset = Fixed(128.5);
    return f;
}

// 1 when a sum lies within kStepGuard of a whole step, else 0.
[[gnu::always_inline]] inline int NearStep(int sum) {
    return ((sum + kStepGuard) & kFractionMask) < 2 * kStepGuard;
}

// kChunk pixels in fixed point, through a plain loop that the compiler turns into vector
// instructions; near[x] tells whether pixel x must be converted again in doubles.
constexpr int kChunk = 32;

[[gnu::always_inline]] inline void ConvertChunk(const FixedWeights& f,
                                                const uint8_t* __restrict rgb,
                                                uint8_t* __restrict y, uint8_t* __restrict cb,
                                                uint8_t* __restrict cr, uint8_t* __restrict near) {
    const FixedRow wy = f.y, wb = f.cb, wr = f.cr;
    for (int x = 0; x < kChunk; ++x) {
        const int r = rgb[3 * x], g = rgb[3 * x + 1], b = rgb[3 * x + 2];
        const int luma = r * wy.r + g * wy.g + b * wy.b + wy.offset;
        const int blue = r * wb.r + g * wb.g + b * wb.b + wb.offset;
        const int red = r * wr.r + g * wr.g + b * wr.b + wr.offset;
        y[x] = static_cast<uint8_t>(luma >> kFractionBits);
        cb[x] = static_cast<uint8_t>(blue >> kFractionBits);
        cr[x] = static_cast<uint8_t>(red >> kFractionBits);
        near[x] = static_cast<uint8_t>(NearStep(luma) | NearStep(blue) | NearStep(red));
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

// The same sum formed in single precision, which holds every partial sum exactly (all stay below
// 372 x 510) and multiplies several lanes at once where a vector unit without 32-bit integer
// products could not.
inline int HalfPhaseSum(float p0, float p1, float p2, float p3, float p4, float p5) {
    const float sum = 228.0f * p0 + 70.0f * p1 - 37.0f * p2 - 21.0f * p3 + 11.0f * p4 + 5.0f * p5;
    return (static_cast<int>(sum) + 256) >> 9;
}

// One row halved between its sample pairs; positions beyond the row repeat its first or last
// sample. The padded row is split into its even and odd samples so that every tap reads
// consecutive memory.
[[gnu::always_inline]] inline void HalveRow(const uint8_t* s, int width, uint8_t* __restrict out,
                                            std::vector<float>& even, std::vector<float>& odd) {
    constexpr int kPad = 6;
    const int half = width / 2 + kPad;
    even.resize(half);
    odd.resize(half);
    // Padded position i holds sample i - kPad; only the first and last kPad / 2 pairs reach
    // beyond the row.
    float* const e_out = even.data();
    float* const o_out = odd.data();
    const auto edge = [&](int k) {
        e_out[k] = s[std::clamp(2 * k - kPad, 0, width - 1)];
        o_out[k] = s[std::clamp(2 * k + 1 - kPad, 0, width - 1)];
    };
    for (int k = 0; k < kPad / 2; ++k) edge(k);
    for (int k = kPad / 2; k < width / 2 + kPad / 2; ++k) {
        e_out[k] = s[2 * k - kPad];
        o_out[k] = s[2 * k + 1 - kPad];
    }
    for (int k = width / 2 + kPad / 2; k < half; ++k) edge(k);
    const float* e = even.data();
    const float* o = odd.data();
    for (int x = 0; x < width / 2; ++x) {
        // Output x lies between samples 2x and 2x + 1, at padded positions 2x + 6 and 2x + 7.
        out[x] = Clip(HalfPhaseSum(e[x + 3] + o[x + 3], o[x + 2] + e[x + 4], e[x + 2] + o[x + 4],
                                   o[x + 1] + e[x + 5], e[x + 1] + o[x + 5], o[x] + e[x + 6]));
    }
}

// One output row from twelve input rows (nearest pair in rows[5] and rows[6]). The output is
// declared apart from the inputs so that the loop vectorises without run-time overlap checks.
[[gnu::always_inline]] inline void HalveRows(const uint8_t* const rows[12], uint8_t* __restrict out,
                                             int width) {
    const uint8_t *r0 = rows[0], *r1 = rows[1], *r2 = rows[2], *r3 = rows[3], *r4 = rows[4],
                  *r5 = rows[5], *r6 = rows[6], *r7 = rows[7], *r8 = rows[8], *r9 = rows[9],
                  *r10 = rows[10], *r11 = rows[11];
    for (int x = 0; x < width; ++x) {
        out[x] = Clip(HalfPhaseSum(r5[x] + r6[x], r4[x] + r7[x], r3[x] + r8[x], r2[x] + r9[x],
                                   r1[x] + r10[x], r0[x] + r11[x]));
    }
}

// Co-sited taps of MPEG-1 horizontal subsampling.
int CositedTaps(const uint8_t* s, int i, int last) {
    const auto at = [&](int k) { return static_cast<int>(s[std::clamp(i + k, 0, last)]); };
    return (22 * (at(-5) + at(5)) - 52 * (at(-3) + at(3)) + 159 * (at(-1) + at(1)) + 256 * at(0) +
            256) >>
           9;
}

LUMORA_LANE_FUNCTION void Subsample(const EncoderContext& c, const std::vector<uint8_t>& full,
                                    uint8_t* out, ReaderPlanes& planes) {
    const int width = c.width;
    const int height = c.height;
    const int half_width = width / 2;
    planes.half_width.resize(static_cast<size_t>(half_width) * height);
    // Plain pointers: stores through a byte pointer could otherwise change the vectors' own
    // fields as far as the compiler knows, and keep the loops from vectorising.
    uint8_t* const horizontal = planes.half_width.data();
    std::vector<float>& even = planes.even;
    std::vector<float>& odd = planes.odd;
    for (int row = 0; row < height; ++row) {
        const uint8_t* s = full.data() + static_cast<size_t>(row) * width;
        uint8_t* d = horizontal + static_cast<size_t>(row) * half_width;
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
            r[k + 5] =
                horizontal + static_cast<size_t>(std::clamp(y + k, 0, height - 1)) * half_width;
        }
        HalveRows(r, out + static_cast<size_t>(y / 2) * half_width, half_width);
    }
}

}  // namespace

LUMORA_LANE_FUNCTION void ReadFrame(const EncoderContext& c, const RgbPicture& picture,
                                    FrameStore& frame, ReaderPlanes& planes) {
    const int real_width = c.mode.horizontal_size;
    const int real_height = c.mode.vertical_size;
    if (picture.rgb == nullptr || picture.width != real_width || picture.height != real_height) {
        LUMORA_ENCODER_ERROR("picture size does not match the sequence");
    }
    const LumaWeights w = WeightsOf(c.matrix_coefficients);
    const double cb_scale = (224.0 / 256.0) * (0.5 / (1.0 - w.b));
    const double cr_scale = (224.0 / 256.0) * (0.5 / (1.0 - w.r));
    const FixedWeights f = FixedWeightsOf(w, cb_scale, cr_scale);
    const size_t plane_size = static_cast<size_t>(c.width) * c.height;
    // Every sample of the planes is written below: the real area here, the rest by extension.
    std::vector<uint8_t>& cb = planes.full_cb;
    std::vector<uint8_t>& cr = planes.full_cr;
    cb.resize(plane_size);
    cr.resize(plane_size);
    frame.y.resize(plane_size);
    for (int row = 0; row < real_height; ++row) {
        const uint8_t* pixel = picture.rgb + static_cast<size_t>(row) * real_width * 3;
        const size_t base = static_cast<size_t>(row) * c.width;
        uint8_t* y_row = frame.y.data() + base;
        uint8_t* cb_row = cb.data() + base;
        uint8_t* cr_row = cr.data() + base;
        // The conversion in doubles, one pixel at a time.
        const auto convert = [&](const uint8_t* rgb, int x) {
            const double r = rgb[0], g = rgb[1], b = rgb[2];
            const double luma = w.r * r + w.g * g + w.b * b;
            y_row[x] = static_cast<uint8_t>(static_cast<int>((219.0 / 256.0) * luma + 16.5));
            cb_row[x] = static_cast<uint8_t>(static_cast<int>(cb_scale * (b - luma) + 128.5));
            cr_row[x] = static_cast<uint8_t>(static_cast<int>(cr_scale * (r - luma) + 128.5));
        };
        // In fixed point a chunk at a time; the few pixels with a sum close to a step are
        // converted again in doubles, so every sample equals the double form's.
        int column = 0;
        for (; column + kChunk <= real_width; column += kChunk) {
            const uint8_t* chunk = pixel + 3 * column;
            uint8_t near[kChunk];
            ConvertChunk(f, chunk, y_row + column, cb_row + column, cr_row + column, near);
            uint64_t any_near = 0;
            for (int x = 0; x < kChunk; x += 8) {
                uint64_t eight;
                std::memcpy(&eight, near + x, sizeof eight);
                any_near |= eight;
            }
            if (any_near == 0) continue;
            for (int x = 0; x < kChunk; ++x) {
                if (near[x]) convert(chunk + 3 * x, column + x);
            }
        }
        for (; column < real_width; ++column) convert(pixel + 3 * column, column);
    }
    ExtendPlane(frame.y, c.width, c.height, real_width, real_height);
    ExtendPlane(cb, c.width, c.height, real_width, real_height);
    ExtendPlane(cr, c.width, c.height, real_width, real_height);
    frame.cb.resize(static_cast<size_t>(c.chroma_width) * c.chroma_height);
    frame.cr.resize(frame.cb.size());
    Subsample(c, cb, frame.cb.data(), planes);
    Subsample(c, cr, frame.cr.data(), planes);
}

}  // namespace lumora
