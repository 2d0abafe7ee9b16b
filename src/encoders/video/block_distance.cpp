/*
 * Measures how far a 16-wide block of the current picture lies from reference samples, by absolute
 * or squared differences, either against one reference at a half-sample position or against the
 * rounded average of two; it also gives the variance of a 16 x 16 block. Each function walks the
 * block row by row with the current picture's own stride, reading the reference through
 * ReferenceBlock::At except on BlockSad's full-sample path.
 */
#include "encoders/video/block_distance.h"

#include <cstdlib>

namespace lumora {

int BlockSad(const ReferenceBlock& reference, const uint8_t* current, int stride, int h,
             int limit) {
    int sum = 0;
    for (int row = 0; row < h; ++row) {
        const uint8_t* c = current + static_cast<intptr_t>(row) * stride;
        // Full-sample positions read the reference row directly, skipping the per-sample
        // interpolation choice.
        if (!reference.half_x && !reference.half_y) {
            const uint8_t* p = reference.origin + static_cast<intptr_t>(row) * reference.stride;
            for (int column = 0; column < 16; ++column) sum += std::abs(p[column] - c[column]);
        } else {
            for (int column = 0; column < 16; ++column) {
                sum += std::abs(reference.At(row, column) - c[column]);
            }
        }
        // The limit is checked only after a whole row, so the returned partial sum can exceed it.
        if (sum >= limit) break;
    }
    return sum;
}

int BlockSse(const ReferenceBlock& reference, const uint8_t* current, int stride, int h) {
    int sum = 0;
    for (int row = 0; row < h; ++row) {
        const uint8_t* c = current + static_cast<intptr_t>(row) * stride;
        for (int column = 0; column < 16; ++column) {
            const int d = reference.At(row, column) - c[column];
            sum += d * d;
        }
    }
    return sum;
}

int BlockSadInterpolated(const ReferenceBlock& a, const ReferenceBlock& b, const uint8_t* current,
                         int stride, int h) {
    int sum = 0;
    for (int row = 0; row < h; ++row) {
        const uint8_t* c = current + static_cast<intptr_t>(row) * stride;
        for (int column = 0; column < 16; ++column) {
            // The two references are averaged rounding halves up: 10 and 13 give 12.
            sum += std::abs(((a.At(row, column) + b.At(row, column) + 1) >> 1) - c[column]);
        }
    }
    return sum;
}

int BlockSseInterpolated(const ReferenceBlock& a, const ReferenceBlock& b, const uint8_t* current,
                         int stride, int h) {
    int sum = 0;
    for (int row = 0; row < h; ++row) {
        const uint8_t* c = current + static_cast<intptr_t>(row) * stride;
        for (int column = 0; column < 16; ++column) {
            const int d = ((a.At(row, column) + b.At(row, column) + 1) >> 1) - c[column];
            sum += d * d;
        }
    }
    return sum;
}

int BlockVariance(const uint8_t* current, int stride) {
    // The square of the sum reaches 65280^2 for a white block: beyond 32 bits.
    int64_t sum = 0;
    int64_t squares = 0;
    for (int row = 0; row < 16; ++row) {
        const uint8_t* c = current + static_cast<intptr_t>(row) * stride;
        for (int column = 0; column < 16; ++column) {
            sum += c[column];
            squares += c[column] * c[column];
        }
    }
    // The result is 256 times the variance: a block whose samples all equal v gives 256 v^2 - (256
    // v)^2 / 256 = 0.
    return static_cast<int>(squares - (sum * sum) / 256);
}

}  // namespace lumora
