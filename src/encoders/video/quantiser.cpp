#include "encoders/video/quantiser.h"

#include <algorithm>
#include <cstdlib>

namespace lumora {
namespace {

int LevelLimit(const QuantiserSettings& s) {
    return s.mpeg1 ? 255 : 2047;
}

int Sign(int x) {
    return (x > 0) - (x < 0);
}

// An even nonzero MPEG-1 reconstruction moves one step towards zero.
int Oddify(int value) {
    if (value != 0 && (value & 1) == 0) value -= Sign(value);
    return value;
}

void MismatchControl(int16_t block[64]) {
    int sum = 0;
    for (int i = 0; i < 64; ++i) sum += block[i];
    if ((sum & 1) == 0) block[63] = static_cast<int16_t>(block[63] ^ 1);
}

}  // namespace

void QuantiseIntra(const QuantiserSettings& s, int16_t block[64], int m) {
    const int d = 8 >> s.dc_precision;
    const int dc = block[0];
    block[0] = static_cast<int16_t>(dc >= 0 ? (dc + d / 2) / d : -((-dc + d / 2) / d));
    const int limit = LevelLimit(s);
    for (int i = 1; i < 64; ++i) {
        const int x = block[i];
        const int w = (*s.matrix)[i];
        int y = (32 * std::abs(x) + w / 2) / w;
        y = (y + (3 * m + 2) / 4) / (2 * m);
        y = std::min(y, limit);
        block[i] = static_cast<int16_t>(x < 0 ? -y : y);
    }
}

bool QuantiseNonIntra(const QuantiserSettings& s, int16_t block[64], int m) {
    const int limit = LevelLimit(s);
    bool coded = false;
    for (int i = 0; i < 64; ++i) {
        const int x = block[i];
        const int w = (*s.matrix)[i];
        int y = ((32 * std::abs(x) + w / 2) / w) / (2 * m);
        y = std::min(y, limit);
        coded |= y != 0;
        block[i] = static_cast<int16_t>(x < 0 ? -y : y);
    }
    return coded;
}

void DequantiseIntra(const QuantiserSettings& s, int16_t block[64], int m) {
    block[0] = static_cast<int16_t>(block[0] * (1 << (3 - s.dc_precision)));
    for (int i = 1; i < 64; ++i) {
        int value = block[i] * (*s.matrix)[i] * m / 16;
        if (s.mpeg1) value = Oddify(value);
        block[i] = static_cast<int16_t>(std::clamp(value, -2048, 2047));
    }
    if (!s.mpeg1) MismatchControl(block);
}

void DequantiseNonIntra(const QuantiserSettings& s, int16_t block[64], int m) {
    for (int i = 0; i < 64; ++i) {
        const int q = block[i];
        int value = q == 0 ? 0 : (2 * q + Sign(q)) * (*s.matrix)[i] * m / 32;
        if (s.mpeg1) value = Oddify(value);
        block[i] = static_cast<int16_t>(std::clamp(value, -2048, 2047));
    }
    if (!s.mpeg1) MismatchControl(block);
}

}  // namespace lumora
