// The forward DCT and the intra quantiser are written over lanes for speed; these compare them
// with their plain definitions: the quantiser value for value, the single-precision transform
// within its rounding error.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <random>

#include "encoders/video/dct.h"
#include "encoders/video/quantiser.h"
#include "streams/mpeg/quant_tables.h"

namespace lumora {
namespace {

using Block = std::array<int16_t, 64>;

// The transform as defined, in double precision and not yet rounded: rows, then columns, each
// output the sum over j < 4 of the cosine times the sum (even outputs) or difference (odd
// outputs) of samples j and 7 - j.
std::array<double, 64> PlainForwardDct(const Block& in) {
    double c[8][8];
    for (int i = 0; i < 8; ++i) {
        const double scale = i == 0 ? std::sqrt(0.125) : 0.5;
        for (int j = 0; j < 8; ++j)
            c[i][j] = scale * std::cos(i * (j + 0.5) * std::numbers::pi / 8.0);
    }
    const auto transform = [&](const double x[8], double out[8]) {
        for (int k = 0; k < 8; ++k) {
            double sum = 0;
            for (int j = 0; j < 4; ++j) {
                const double pair = k % 2 == 0 ? x[j] + x[7 - j] : x[j] - x[7 - j];
                sum = j == 0 ? c[k][j] * pair : sum + c[k][j] * pair;
            }
            out[k] = sum;
        }
    };
    double rows[8][8];
    for (int i = 0; i < 8; ++i) {
        double x[8];
        for (int j = 0; j < 8; ++j) x[j] = in[8 * i + j];
        transform(x, rows[i]);
    }
    std::array<double, 64> out;
    for (int k = 0; k < 8; ++k) {
        double column[8], result[8];
        for (int i = 0; i < 8; ++i) column[i] = rows[i][k];
        transform(column, result);
        for (int l = 0; l < 8; ++l) out[8 * l + k] = result[l];
    }
    return out;
}

// The intra quantiser as defined, in integer divisions.
Block PlainQuantiseIntra(const Block& in, const std::array<uint8_t, 64>& matrix, int dc_precision,
                         bool mpeg1, int m) {
    Block out;
    const int d = 8 >> dc_precision;
    out[0] = static_cast<int16_t>(in[0] >= 0 ? (in[0] + d / 2) / d : -((-in[0] + d / 2) / d));
    for (int i = 1; i < 64; ++i) {
        const int x = in[i];
        const int scaled = (32 * std::abs(x) + matrix[i] / 2) / matrix[i];
        const int y = std::min((scaled + (3 * m + 2) / 4) / (2 * m), mpeg1 ? 255 : 2047);
        out[i] = static_cast<int16_t>(x < 0 ? -y : y);
    }
    return out;
}

// The intra inverse quantiser as defined, coefficient by coefficient.
Block PlainDequantiseIntra(const Block& in, const std::array<uint8_t, 64>& matrix, int dc_precision,
                           bool mpeg1, int m) {
    Block out;
    out[0] = static_cast<int16_t>(in[0] * (1 << (3 - dc_precision)));
    int sum = out[0];
    for (int i = 1; i < 64; ++i) {
        int value = in[i] * matrix[i] * m / 16;
        if (mpeg1 && value != 0 && value % 2 == 0) value += value > 0 ? -1 : 1;
        out[i] = static_cast<int16_t>(std::clamp(value, -2048, 2047));
        sum += out[i];
    }
    if (!mpeg1 && sum % 2 == 0) out[63] = static_cast<int16_t>(out[63] ^ 1);
    return out;
}

// The DC is exact: the sum of the samples / 8, rounded. Every other result is the exact one
// rounded, except where the exact value lies within single precision's error (1e-5 of the
// amplitude) of a rounding step: there it may be one off, which must stay rare.
TEST(ForwardDct, EqualsThePlainTransformWithinSinglePrecision) {
    std::mt19937 random(11);
    for (const int amplitude : {255, 8, 2047}) {
        std::uniform_int_distribution<int> sample(-amplitude, amplitude);
        const double tolerance = 1e-5 * amplitude;
        int differing = 0, compared = 0;
        for (int round = 0; round < 2000; ++round) {
            Block block;
            for (int16_t& x : block) x = static_cast<int16_t>(sample(random));
            if (round == 0) block.fill(static_cast<int16_t>(amplitude));
            if (round == 1) block.fill(static_cast<int16_t>(-amplitude));
            int sum = 0;
            for (const int16_t x : block) sum += x;
            const std::array<double, 64> exact = PlainForwardDct(block);
            ForwardDct(block.data());
            ASSERT_EQ(block[0], std::floor(sum / 8.0 + 0.499999))
                << "amplitude " << amplitude << ", round " << round;
            for (int i = 1; i < 64; ++i) {
                const double shifted = exact[i] + 0.499999;
                const double expected = std::floor(shifted);
                const bool near_step = std::abs(shifted - std::round(shifted)) < tolerance;
                ++compared;
                if (block[i] == expected) continue;
                ++differing;
                ASSERT_TRUE(near_step && std::abs(block[i] - expected) <= 1)
                    << "amplitude " << amplitude << ", round " << round << ", coefficient " << i
                    << ": " << block[i] << ", exact " << exact[i];
            }
        }
        EXPECT_LT(differing, compared / 200) << "amplitude " << amplitude;
    }
}

TEST(Quantiser, IntraBothWaysEqualTheirDefinitionsForEveryScaleAndMatrix) {
    std::array<uint8_t, 64> changing;
    for (int i = 0; i < 64; ++i) changing[i] = static_cast<uint8_t>(i % 2 == 0 ? 1 + i : 255 - i);
    changing[1] = 1;
    changing[2] = 255;
    std::mt19937 random(5);
    std::uniform_int_distribution<int> coefficient(-32768, 32767);
    std::uniform_int_distribution<int> small(-300, 300);
    for (const std::array<uint8_t, 64>* matrix :
         {&kDefaultIntraMatrix, static_cast<const std::array<uint8_t, 64>*>(&changing)}) {
        for (const bool mpeg1 : {false, true}) {
            for (int dc_precision = 0; dc_precision < 4; ++dc_precision) {
                const QuantiserSettings settings(*matrix, dc_precision, mpeg1);
                for (int m = 1; m <= 31; ++m) {
                    for (int round = 0; round < 20; ++round) {
                        Block block;
                        for (int16_t& x : block) {
                            x = static_cast<int16_t>(round % 2 == 0 ? coefficient(random)
                                                                    : small(random));
                        }
                        if (round == 0) block.fill(-32768);
                        if (round == 0) block[0] = 2047;
                        const Block expected =
                            PlainQuantiseIntra(block, *matrix, dc_precision, mpeg1, m);
                        QuantiseIntra(settings, block.data(), m);
                        ASSERT_EQ(block, expected) << "m " << m << ", mpeg1 " << mpeg1
                                                   << ", dc_precision " << dc_precision;
                        // The levels just made, and levels up to the limit, back again.
                        for (int level = 0; level < 2; ++level) {
                            if (level == 1) {
                                for (int16_t& x : block)
                                    x = static_cast<int16_t>(small(random) * 7);
                            }
                            const Block restored =
                                PlainDequantiseIntra(block, *matrix, dc_precision, mpeg1, m);
                            DequantiseIntra(settings, block.data(), m);
                            ASSERT_EQ(block, restored) << "m " << m << ", mpeg1 " << mpeg1
                                                       << ", dc_precision " << dc_precision;
                        }
                    }
                }
            }
        }
    }
}

// The intra quantiser skips four coefficients at once when each lies below the least magnitude
// that reaches level 1: alone in a block, that magnitude must give what the definition gives
// and the one below it zero, at every position and scale, with either sign.
TEST(Quantiser, IntraSkipsExactlyTheMagnitudesBelowLevelOne) {
    std::array<uint8_t, 64> changing;
    for (int i = 0; i < 64; ++i) changing[i] = static_cast<uint8_t>(i % 2 == 0 ? 1 + i : 255 - i);
    for (const std::array<uint8_t, 64>* matrix :
         {&kDefaultIntraMatrix, static_cast<const std::array<uint8_t, 64>*>(&changing)}) {
        const QuantiserSettings settings(*matrix, 0, false);
        for (int m = 1; m <= 31; ++m) {
            for (int i = 1; i < 64; ++i) {
                Block one{};
                int least = 0;
                do {
                    one[i] = static_cast<int16_t>(++least);
                } while (PlainQuantiseIntra(one, *matrix, 0, false, m)[i] == 0);
                for (const int sign : {1, -1}) {
                    for (const int magnitude : {least - 1, least}) {
                        Block block{};
                        block[i] = static_cast<int16_t>(sign * magnitude);
                        const Block expected = PlainQuantiseIntra(block, *matrix, 0, false, m);
                        QuantiseIntra(settings, block.data(), m);
                        ASSERT_EQ(block, expected)
                            << "m " << m << ", position " << i << ", value " << sign * magnitude;
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace lumora
