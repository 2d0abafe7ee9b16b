#include "encoders/video/dct.h"

#include <array>
#include <cmath>
#include <numbers>

namespace lumora {
namespace {

struct CosineTable {
    double c[8][8];
    CosineTable() {
        for (int i = 0; i < 8; ++i) {
            const double scale = i == 0 ? std::sqrt(0.125) : 0.5;
            for (int j = 0; j < 8; ++j)
                c[i][j] = scale * std::cos(i * (j + 0.5) * std::numbers::pi / 8.0);
        }
    }
};

const CosineTable& Cosines() {
    static const CosineTable table;
    return table;
}

// Clamp of the inverse transform's output, indexed -512 to 511.
struct IdctClamp {
    int16_t values[1024];
    IdctClamp() {
        for (int i = -512; i < 512; ++i)
            values[i + 512] = static_cast<int16_t>(i < -256 ? -256 : (i > 255 ? 255 : i));
    }
    int16_t operator()(int x) const {
        return values[(x < -512 ? -512 : (x > 511 ? 511 : x)) + 512];
    }
};

const IdctClamp& Clamp() {
    static const IdctClamp clamp;
    return clamp;
}

// round(2048 * sqrt(2) * cos(k * pi / 16)) for k = 1, 2, 3, 5, 6, 7.
constexpr int W1 = 2841, W2 = 2676, W3 = 2408, W5 = 1609, W6 = 1108, W7 = 565;

void InverseRow(int16_t* b) {
    int x1 = b[4] << 11, x2 = b[6], x3 = b[2], x4 = b[1], x5 = b[7], x6 = b[5], x7 = b[3];
    if (!(x1 | x2 | x3 | x4 | x5 | x6 | x7)) {
        const int16_t dc = static_cast<int16_t>(b[0] * 8);
        for (int i = 0; i < 8; ++i) b[i] = dc;
        return;
    }
    int x0 = (b[0] << 11) + 128;
    int x8 = W7 * (x4 + x5);
    x4 = x8 + (W1 - W7) * x4;
    x5 = x8 - (W1 + W7) * x5;
    x8 = W3 * (x6 + x7);
    x6 = x8 - (W3 - W5) * x6;
    x7 = x8 - (W3 + W5) * x7;

    x8 = x0 + x1;
    x0 -= x1;
    x1 = W6 * (x3 + x2);
    x2 = x1 - (W2 + W6) * x2;
    x3 = x1 + (W2 - W6) * x3;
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

    b[0] = static_cast<int16_t>((x7 + x1) >> 8);
    b[1] = static_cast<int16_t>((x3 + x2) >> 8);
    b[2] = static_cast<int16_t>((x0 + x4) >> 8);
    b[3] = static_cast<int16_t>((x8 + x6) >> 8);
    b[4] = static_cast<int16_t>((x8 - x6) >> 8);
    b[5] = static_cast<int16_t>((x0 - x4) >> 8);
    b[6] = static_cast<int16_t>((x3 - x2) >> 8);
    b[7] = static_cast<int16_t>((x7 - x1) >> 8);
}

void InverseColumn(int16_t* b) {
    const IdctClamp& clamp = Clamp();
    int x1 = b[8 * 4] << 8, x2 = b[8 * 6], x3 = b[8 * 2], x4 = b[8 * 1], x5 = b[8 * 7],
        x6 = b[8 * 5], x7 = b[8 * 3];
    if (!(x1 | x2 | x3 | x4 | x5 | x6 | x7)) {
        const int16_t dc = clamp((b[0] + 32) >> 6);
        for (int i = 0; i < 8; ++i) b[8 * i] = dc;
        return;
    }
    int x0 = (b[0] << 8) + 8192;
    int x8 = W7 * (x4 + x5) + 4;
    x4 = (x8 + (W1 - W7) * x4) >> 3;
    x5 = (x8 - (W1 + W7) * x5) >> 3;
    x8 = W3 * (x6 + x7) + 4;
    x6 = (x8 - (W3 - W5) * x6) >> 3;
    x7 = (x8 - (W3 + W5) * x7) >> 3;

    x8 = x0 + x1;
    x0 -= x1;
    x1 = W6 * (x3 + x2) + 4;
    x2 = (x1 - (W2 + W6) * x2) >> 3;
    x3 = (x1 + (W2 - W6) * x3) >> 3;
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

    b[8 * 0] = clamp((x7 + x1) >> 14);
    b[8 * 1] = clamp((x3 + x2) >> 14);
    b[8 * 2] = clamp((x0 + x4) >> 14);
    b[8 * 3] = clamp((x8 + x6) >> 14);
    b[8 * 4] = clamp((x8 - x6) >> 14);
    b[8 * 5] = clamp((x0 - x4) >> 14);
    b[8 * 6] = clamp((x3 - x2) >> 14);
    b[8 * 7] = clamp((x7 - x1) >> 14);
}

}  // namespace

void ForwardDct(int16_t block[64]) {
    const auto& c = Cosines().c;
    double in[64];
    for (int i = 0; i < 64; ++i) in[i] = block[i];
    // rows[k][i]: coefficient k of row i, so that the column pass reads contiguous values.
    double rows[8][8];
    for (int i = 0; i < 8; ++i) {
        for (int k = 0; k < 8; ++k) {
            double s = 0.0;
            for (int j = 0; j < 8; ++j) s += c[k][j] * in[8 * i + j];
            rows[k][i] = s;
        }
    }
    for (int k = 0; k < 8; ++k) {
        for (int l = 0; l < 8; ++l) {
            double s = 0.0;
            for (int i = 0; i < 8; ++i) s += c[l][i] * rows[k][i];
            block[8 * l + k] = static_cast<int16_t>(std::floor(s + 0.499999));
        }
    }
}

void InverseDct(int16_t block[64]) {
    for (int i = 0; i < 8; ++i) InverseRow(block + 8 * i);
    for (int i = 0; i < 8; ++i) InverseColumn(block + i);
}

}  // namespace lumora
