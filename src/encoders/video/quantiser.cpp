#include "encoders/video/quantiser.h"

#include <algorithm>
#include <cstdlib>

#include "encoders/video/lanes.h"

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

QuantiserSettings::QuantiserSettings(const std::array<uint8_t, 64>& m, int precision, bool is_mpeg1)
    : matrix(&m), dc_precision(precision), mpeg1(is_mpeg1) {
    for (int i = 0; i < 64; ++i) matrix_reciprocals[i] = Reciprocal(m[i]);
}

LUMORA_LANE_FUNCTION void QuantiseIntra(const QuantiserSettings& s, int16_t block[64], int m) {
    const int d = 8 >> s.dc_precision;
    const int dc = block[0];
    block[0] = static_cast<int16_t>(dc >= 0 ? (dc + d / 2) / d : -((-dc + d / 2) / d));
    const int limit = LevelLimit(s);
    // Both divisions of every coefficient become multiplications (the values stay below 2^21:
    // 32 x 32767 + 127).
    const Reciprocal by_2m(2 * m);
    const int rounding = (3 * m + 2) / 4;
    for (int i = 1; i < 64; ++i) {
        const int x = block[i];
        const int w = (*s.matrix)[i];
        const uint32_t scaled =
            s.matrix_reciprocals[i].Divide(static_cast<uint32_t>(32 * std::abs(x) + w / 2));
        const int y = std::min(static_cast<int>(by_2m.Divide(scaled + rounding)), limit);
        block[i] = static_cast<int16_t>(x < 0 ? -y : y);
    }
}

LUMORA_LANE_FUNCTION bool QuantiseNonIntra(const QuantiserSettings& s, int16_t block[64], int m) {
    const int limit = LevelLimit(s);
    const Reciprocal by_2m(2 * m);
    bool coded = false;
    for (int i = 0; i < 64; ++i) {
        const int x = block[i];
        const int w = (*s.matrix)[i];
        const uint32_t scaled =
            s.matrix_reciprocals[i].Divide(static_cast<uint32_t>(32 * std::abs(x) + w / 2));
        const int y = std::min(static_cast<int>(by_2m.Divide(scaled)), limit);
        coded |= y != 0;
        block[i] = static_cast<int16_t>(x < 0 ? -y : y);
    }
    return coded;
}

LUMORA_LANE_FUNCTION void DequantiseIntra(const QuantiserSettings& s, int16_t block[64], int m) {
    block[0] = static_cast<int16_t>(block[0] * (1 << (3 - s.dc_precision)));
    for (int i = 1; i < 64; ++i) {
        int value = block[i] * (*s.matrix)[i] * m / 16;
        if (s.mpeg1) value = Oddify(value);
        block[i] = static_cast<int16_t>(std::clamp(value, -2048, 2047));
    }
    if (!s.mpeg1) MismatchControl(block);
}

LUMORA_LANE_FUNCTION void DequantiseNonIntra(const QuantiserSettings& s, int16_t block[64], int m) {
    for (int i = 0; i < 64; ++i) {
        const int q = block[i];
        int value = q == 0 ? 0 : (2 * q + Sign(q)) * (*s.matrix)[i] * m / 32;
        if (s.mpeg1) value = Oddify(value);
        block[i] = static_cast<int16_t>(std::clamp(value, -2048, 2047));
    }
    if (!s.mpeg1) MismatchControl(block);
}

}  // namespace lumora
