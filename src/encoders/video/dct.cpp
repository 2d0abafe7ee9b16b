#include "encoders/video/dct.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "encoders/video/lanes.h"

namespace lumora {
namespace {

// c[i][j] = a(i) cos(i (j + 0.5) pi / 8), a(0) = sqrt(1/8), a(i) = 1/2 otherwise. Row k of the
// table is even in j for even k and odd for odd k, so a transform needs only the four sums
// (even k) or the four differences (odd k) of mirrored samples j and 7 - j.
struct CosineTable {
    double c[8][8];
    // For j < 4, lane m: c[2m][j] (the even rows) and c[2m + 1][j] (the odd rows).
    QuadLanes even[4], odd[4];
    CosineTable() {
        for (int i = 0; i < 8; ++i) {
            const double scale = i == 0 ? std::sqrt(0.125) : 0.5;
            for (int j = 0; j < 8; ++j)
                c[i][j] = scale * std::cos(i * (j + 0.5) * std::numbers::pi / 8.0);
        }
        for (int j = 0; j < 4; ++j) {
            for (int m = 0; m < 4; ++m) {
                even[j][m] = c[2 * m][j];
                odd[j][m] = c[2 * m + 1][j];
            }
        }
    }
};

const CosineTable& Cosines() {
    static const CosineTable table;
    return table;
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

// The four outputs of one half of the column pass (coefficients 0, 2, 4, 6 of a row or 1, 3, 5,
// 7), as floor(s + 0.499999) through truncation: exact for the transform's range.
[[gnu::always_inline]] inline IntQuad ColumnOutput(const double c[8], const QuadLanes v[4]) {
    const QuadLanes sum = c[0] * v[0] + c[1] * v[1] + c[2] * v[2] + c[3] * v[3];
    const QuadLanes shifted = sum + 0.499999;
    const QuadLanes truncated =
        __builtin_convertvector(__builtin_convertvector(shifted, IntQuad), QuadLanes);
    const QuadLanes one = {1, 1, 1, 1}, zero = {};
    return __builtin_convertvector(truncated - (truncated > shifted ? one : zero), IntQuad);
}

}  // namespace

LUMORA_LANE_FUNCTION void ForwardDct(int16_t block[64]) {
    const CosineTable& t = Cosines();
    // Rows: lane m of even_rows[i] is coefficient 2m of row i, of odd_rows[i] coefficient 2m + 1.
    // Each coefficient adds its four products in the order of j.
    QuadLanes even_rows[8], odd_rows[8];
    for (int i = 0; i < 8; ++i) {
        ShortLanes row;
        std::memcpy(&row, block + 8 * i, sizeof row);
        const IntLanes x = __builtin_convertvector(row, IntLanes);
        const IntQuad first = __builtin_shufflevector(x, x, 0, 1, 2, 3);
        const IntQuad mirrored = __builtin_shufflevector(x, x, 7, 6, 5, 4);
        // Lane j: the sum and the difference of samples j and 7 - j.
        const QuadLanes sums = __builtin_convertvector(first + mirrored, QuadLanes);
        const QuadLanes differences = __builtin_convertvector(first - mirrored, QuadLanes);
        QuadLanes even = t.even[0] * sums[0];
        QuadLanes odd = t.odd[0] * differences[0];
        for (int j = 1; j < 4; ++j) {
            even = even + t.even[j] * sums[j];
            odd = odd + t.odd[j] * differences[j];
        }
        even_rows[i] = even;
        odd_rows[i] = odd;
    }
    // Columns: every lane at once, each half on its own; [0]: sums, [1]: differences, of rows i
    // and 7 - i.
    QuadLanes even_mirrored[2][4], odd_mirrored[2][4];
    for (int i = 0; i < 4; ++i) {
        even_mirrored[0][i] = even_rows[i] + even_rows[7 - i];
        even_mirrored[1][i] = even_rows[i] - even_rows[7 - i];
        odd_mirrored[0][i] = odd_rows[i] + odd_rows[7 - i];
        odd_mirrored[1][i] = odd_rows[i] - odd_rows[7 - i];
    }
    for (int l = 0; l < 8; ++l) {
        const IntQuad even = ColumnOutput(t.c[l], even_mirrored[l % 2]);
        const IntQuad odd = ColumnOutput(t.c[l], odd_mirrored[l % 2]);
        const IntLanes row = __builtin_shufflevector(even, odd, 0, 4, 1, 5, 2, 6, 3, 7);
        const ShortLanes narrow = __builtin_convertvector(row, ShortLanes);
        std::memcpy(block + 8 * l, &narrow, sizeof narrow);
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
