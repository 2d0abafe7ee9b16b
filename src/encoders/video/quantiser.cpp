#include "encoders/video/quantiser.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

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

// floor(n / d) for lanes of 0 <= n < 2^22 and a divisor d of 1 to 255, from inverse = 1 / d
// rounded: n x inverse is within 2^-30 of n / d, whose fraction is 0 or lies between 1 / d and
// 1 - 1 / d (1 / d >= 2^-8), so adding 2^-20 and truncating gives the exact quotient.
// Four lanes: four doubles fill one AVX2 register, so nothing goes through the stack.
// (Lanes pass by reference: wide vectors by value would depend on the processor's calling rules.)
[[gnu::always_inline]] inline void Quotient(const IntQuad& n, const QuadLanes& inverse,
                                            IntQuad& quotient) {
    quotient =
        __builtin_convertvector(__builtin_convertvector(n, QuadLanes) * inverse + 0x1p-20, IntQuad);
}

// The level is nonzero exactly when floor((32a + w / 2) / w) + r >= 2m, r = (3m + 2) / 4, that
// is when 32a + w / 2 >= (2m - r) w; 2m - r >= 1 and w - w / 2 >= 1 keep the bound positive.
void FillIntraThresholds(const QuantiserSettings& s, int m) {
    QuantiserSettings::IntraThresholds& t = s.intra_thresholds;
    const int steps = 2 * m - (3 * m + 2) / 4;
    for (int i = 0; i < 64; ++i) {
        const int w = s.matrix_entries[i];
        t.least[i] = (steps * w - w / 2 + 31) / 32;
    }
    t.m = m;
}

void MismatchControl(int16_t block[64]) {
    int sum = 0;
    for (int i = 0; i < 64; ++i) sum += block[i];
    if ((sum & 1) == 0) block[63] = static_cast<int16_t>(block[63] ^ 1);
}

}  // namespace

QuantiserSettings::QuantiserSettings(const std::array<uint8_t, 64>& m, int precision, bool is_mpeg1)
    : matrix(&m), dc_precision(precision), mpeg1(is_mpeg1) {
    for (int i = 0; i < 64; ++i) {
        matrix_reciprocals[i] = Reciprocal(m[i]);
        matrix_inverses[i] = 1.0 / m[i];
        matrix_entries[i] = m[i];
        half_matrix[i] = m[i] / 2;
    }
}

LUMORA_LANE_FUNCTION void QuantiseIntra(const QuantiserSettings& s, int16_t block[64], int m) {
    const int d = 8 >> s.dc_precision;
    const int dc = block[0];
    const int16_t quantised_dc =
        static_cast<int16_t>(dc >= 0 ? (dc + d / 2) / d : -((-dc + d / 2) / d));
    const int limit = LevelLimit(s);
    if (s.intra_thresholds.m != m) FillIntraThresholds(s, m);
    const int* least = s.intra_thresholds.least.data();
    // Both divisions of every coefficient become multiplications (the values stay below 2^21:
    // 32 x 32767 + 127), four coefficients at a time; four whose magnitudes all stay below
    // their thresholds are zero without them.
    const QuadLanes by_2m = QuadLanes{} + 1.0 / (2 * m);
    const int rounding = (3 * m + 2) / 4;
    for (int i = 0; i < 64; i += 4) {
        int16_t x[4];
        IntQuad threshold;
        std::memcpy(x, block + i, sizeof x);
        std::memcpy(&threshold, least + i, sizeof threshold);
        const IntQuad value = {x[0], x[1], x[2], x[3]};
        const IntQuad magnitude = value < 0 ? -value : value;
        const IntQuad reaches = magnitude >= threshold;
        uint64_t halves[2];
        std::memcpy(halves, &reaches, sizeof halves);
        if ((halves[0] | halves[1]) == 0) {
            std::memset(block + i, 0, 4 * sizeof(int16_t));
            continue;
        }
        IntQuad half, scaled, y;
        QuadLanes inverse;
        std::memcpy(&half, s.half_matrix.data() + i, sizeof half);
        std::memcpy(&inverse, s.matrix_inverses.data() + i, sizeof inverse);
        Quotient(32 * magnitude + half, inverse, scaled);
        Quotient(scaled + rounding, by_2m, y);
        y = y < limit ? y : limit;
        y = value < 0 ? -y : y;
        for (int l = 0; l < 4; ++l) block[i + l] = static_cast<int16_t>(y[l]);
    }
    block[0] = quantised_dc;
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
    const int16_t dc = static_cast<int16_t>(block[0] * (1 << (3 - s.dc_precision)));
    // Eight coefficients at a time, each as value x w x m / 16, rounded towards zero.
    for (int i = 0; i < 64; i += 8) {
        ShortLanes x;
        IntLanes w;
        std::memcpy(&x, block + i, sizeof x);
        std::memcpy(&w, s.matrix_entries.data() + i, sizeof w);
        IntLanes value = __builtin_convertvector(x, IntLanes) * w * m / 16;
        if (s.mpeg1) {
            // Oddify, lane by lane.
            const IntLanes even_nonzero = value != 0 && (value & 1) == 0;
            value = even_nonzero ? value - (value > 0 ? 1 : -1) : value;
        }
        value = value < -2048 ? -2048 : value;
        value = value > 2047 ? 2047 : value;
        const ShortLanes out = __builtin_convertvector(value, ShortLanes);
        std::memcpy(block + i, &out, sizeof out);
    }
    block[0] = dc;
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
