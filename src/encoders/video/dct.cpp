#include "encoders/video/dct.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "encoders/video/lanes.h"

namespace lumora {
namespace {

// Unscaled cosines c[k][j] = cos(k (j + 0.5) pi / 8) for one pass of the forward transform, and
// the scale a(k) a(l) of output (k, l) applied once after both, a(0) = sqrt(1/8), a(k) = 1/2
// otherwise: the DC passes are plain sums of whole numbers (exact in single precision), scaled by
// exactly 1/8. Row k of c is even in j for even k and odd for odd k, so each output needs only
// the four sums (even k) or differences (odd k) of mirrored inputs j and 7 - j.
struct CosineTable {
    float c[8][8];
    FloatLanes scale[8];
    CosineTable() {
        for (int k = 0; k < 8; ++k) {
            for (int j = 0; j < 8; ++j)
                c[k][j] = static_cast<float>(std::cos(k * (j + 0.5) * std::numbers::pi / 8.0));
        }
        const auto a = [](int k) { return k == 0 ? std::sqrt(0.125) : 0.5; };
        for (int k = 0; k < 8; ++k) {
            for (int l = 0; l < 8; ++l) scale[k][l] = static_cast<float>(a(k) * a(l));
        }
    }
};

const CosineTable& Cosines() {
    static const CosineTable table;
    return table;
}

// Eight one-dimensional transforms side by side: lane l transforms in[0..7][l] into out[..][l].
// The even outputs fold once more: 0 and 4 from the sums and differences of sums 0 + 3 and
// 1 + 2, 2 and 6 from differences 0 - 3 and 1 - 2; output 0 is a plain sum.
[[gnu::always_inline]] inline void ForwardLanes(const float c[8][8], const FloatLanes in[8],
                                                FloatLanes out[8]) {
    FloatLanes sums[4], differences[4];
    for (int j = 0; j < 4; ++j) {
        sums[j] = in[j] + in[7 - j];
        differences[j] = in[j] - in[7 - j];
    }
    const FloatLanes outer = sums[0] + sums[3], inner = sums[1] + sums[2];
    const FloatLanes outer_difference = sums[0] - sums[3];
    const FloatLanes inner_difference = sums[1] - sums[2];
    out[0] = outer + inner;
    out[4] = c[4][0] * (outer - inner);
    out[2] = c[2][0] * outer_difference + c[2][1] * inner_difference;
    out[6] = c[6][0] * outer_difference + c[6][1] * inner_difference;
    for (int k = 1; k < 8; k += 2) {
        out[k] = c[k][0] * differences[0] + c[k][1] * differences[1] + c[k][2] * differences[2] +
                 c[k][3] * differences[3];
    }
}

// out[j][i] = in[i][j], through three rounds of shuffles (pairs, quads, halves).
[[gnu::always_inline]] inline void Transpose(const FloatLanes in[8], FloatLanes out[8]) {
    FloatLanes pairs[8], quads[8];
    for (int i = 0; i < 8; i += 2) {
        pairs[i] = __builtin_shufflevector(in[i], in[i + 1], 0, 8, 1, 9, 4, 12, 5, 13);
        pairs[i + 1] = __builtin_shufflevector(in[i], in[i + 1], 2, 10, 3, 11, 6, 14, 7, 15);
    }
    // quads[4h + m]: columns m and m + 4 of rows 4h to 4h + 3.
    for (int h = 0; h < 2; ++h) {
        const FloatLanes* p = pairs + 4 * h;
        FloatLanes* q = quads + 4 * h;
        q[0] = __builtin_shufflevector(p[0], p[2], 0, 1, 8, 9, 4, 5, 12, 13);
        q[1] = __builtin_shufflevector(p[0], p[2], 2, 3, 10, 11, 6, 7, 14, 15);
        q[2] = __builtin_shufflevector(p[1], p[3], 0, 1, 8, 9, 4, 5, 12, 13);
        q[3] = __builtin_shufflevector(p[1], p[3], 2, 3, 10, 11, 6, 7, 14, 15);
    }
    for (int m = 0; m < 4; ++m) {
        out[m] = __builtin_shufflevector(quads[m], quads[4 + m], 0, 1, 2, 3, 8, 9, 10, 11);
        out[m + 4] = __builtin_shufflevector(quads[m], quads[4 + m], 4, 5, 6, 7, 12, 13, 14, 15);
    }
}

// round(2048 * sqrt(2) * cos(k * pi / 16)) for k = 1, 2, 3, 5, 6, 7.
constexpr int W1 = 2841, W2 = 2676, W3 = 2408, W5 = 1609, W6 = 1108, W7 = 565;

// Eight one-dimensional inverse transforms side by side: lane l reads in[k][l] (its input k)
// and writes out[k][l]. The row pass scales its inputs by 2^11 and rounds once at the end; the
// column pass scales by 2^8, rounds its products and clamps to -256..255. A lane whose inputs
// other than the first are all zero comes out as eight copies of its rounded first input, just
// as a shortcut for it would give; without a shortcut the lanes run without a branch.
// Inlined, so that each compiled form of InverseDct has its own.
template <bool kColumn>
[[gnu::always_inline]] inline void InverseLanes(const int in[8][8], int out[8][8]) {
    constexpr int kScale = kColumn ? 8 : 11;
    constexpr int kProductRounding = kColumn ? 4 : 0;
    constexpr int kProductShift = kColumn ? 3 : 0;
    for (int l = 0; l < 8; ++l) {
        int x0 = (in[0][l] << kScale) + (kColumn ? 8192 : 128);
        int x1 = in[4][l] << kScale, x2 = in[6][l], x3 = in[2][l], x4 = in[1][l], x5 = in[7][l],
            x6 = in[5][l], x7 = in[3][l];
        int x8 = W7 * (x4 + x5) + kProductRounding;
        x4 = (x8 + (W1 - W7) * x4) >> kProductShift;
        x5 = (x8 - (W1 + W7) * x5) >> kProductShift;
        x8 = W3 * (x6 + x7) + kProductRounding;
        x6 = (x8 - (W3 - W5) * x6) >> kProductShift;
        x7 = (x8 - (W3 + W5) * x7) >> kProductShift;

        x8 = x0 + x1;
        x0 -= x1;
        x1 = W6 * (x3 + x2) + kProductRounding;
        x2 = (x1 - (W2 + W6) * x2) >> kProductShift;
        x3 = (x1 + (W2 - W6) * x3) >> kProductShift;
        x1 = x4 + x6;
        x4 -= x6;
        x6 = x5 + x7;
        x5 -= x7;

        x7 = x8 + x3;
        x8 -= x3;
        x3 = x0 + x2;
        x0 -= x2;
        x2 = (181 * (x4 + x5) + 128) >> 8;
        x4 = (181 * (x4 - x5) + 128) >> 8;

        const int results[8] = {x7 + x1, x3 + x2, x0 + x4, x8 + x6,
                                x8 - x6, x0 - x4, x3 - x2, x7 - x1};
        for (int k = 0; k < 8; ++k) {
            if constexpr (kColumn) {
                out[k][l] = std::clamp(results[k] >> 14, -256, 255);
            } else {
                // The row results are kept as 16-bit values between the passes.
                out[k][l] = static_cast<int16_t>(results[k] >> 8);
            }
        }
    }
}

}  // namespace

LUMORA_LANE_FUNCTION void ForwardDct(int16_t block[64]) {
    const CosineTable& t = Cosines();
    // Columns first (lane j is column j), then rows (after a transpose, lane k is the vertical
    // frequency k), then back to rows of coefficients.
    FloatLanes samples[8], columns[8], transposed[8], rows[8], coefficients[8];
    for (int i = 0; i < 8; ++i) {
        ShortLanes row;
        std::memcpy(&row, block + 8 * i, sizeof row);
        samples[i] = __builtin_convertvector(row, FloatLanes);
    }
    ForwardLanes(t.c, samples, columns);
    Transpose(columns, transposed);
    ForwardLanes(t.c, transposed, rows);
    Transpose(rows, coefficients);
    const FloatLanes one = {1, 1, 1, 1, 1, 1, 1, 1}, zero = {};
    const IntLanes int_one = {1, 1, 1, 1, 1, 1, 1, 1}, int_zero = {};
    for (int k = 0; k < 8; ++k) {
        // floor(s + 0.499999) as floor(s) + (s - floor(s) >= 0.500001): the sum itself is never
        // formed in single precision, where it could round up to the next whole number.
        const FloatLanes s = coefficients[k] * t.scale[k];
        const IntLanes truncated = __builtin_convertvector(s, IntLanes);
        const FloatLanes back = __builtin_convertvector(truncated, FloatLanes);
        const FloatLanes floor = back - (back > s ? one : zero);
        const IntLanes whole = truncated - (back > s ? int_one : int_zero);
        const IntLanes rounded = whole + (s - floor >= 0.500001f ? int_one : int_zero);
        const ShortLanes narrow = __builtin_convertvector(rounded, ShortLanes);
        std::memcpy(block + 8 * k, &narrow, sizeof narrow);
    }
}

LUMORA_LANE_FUNCTION void InverseDct(int16_t block[64]) {
    alignas(16) int in[8][8], out[8][8];
    // Rows first: lane i is row i.
    for (int i = 0; i < 8; ++i) {
        for (int k = 0; k < 8; ++k) in[k][i] = block[8 * i + k];
    }
    InverseLanes<false>(in, out);
    // Then columns: lane j is column j, its input m the row pass's output j of row m.
    for (int m = 0; m < 8; ++m) {
        for (int j = 0; j < 8; ++j) in[m][j] = out[j][m];
    }
    InverseLanes<true>(in, out);
    for (int m = 0; m < 8; ++m) {
        for (int j = 0; j < 8; ++j) block[8 * m + j] = static_cast<int16_t>(out[m][j]);
    }
}

}  // namespace lumora
