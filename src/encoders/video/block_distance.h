// Distances between a macroblock and a reference block, for the motion search.
#pragma once

#include <cstdint>

namespace lumora {

/// A 16-sample-wide block of a reference plane at a half-sample position.
struct ReferenceBlock {
    const uint8_t* origin;  ///< the full-sample top-left corner
    int stride;             ///< distance between the block's rows
    int half_x;             ///< 1 for a horizontal half-sample position
    int half_y;             ///< 1 for a vertical half-sample position

    /// The (interpolated) sample at row, column of the block.
    int At(int row, int column) const {
        const uint8_t* p = origin + static_cast<intptr_t>(row) * stride + column;
        if (!half_x && !half_y) return p[0];
        if (half_x && !half_y) return (p[0] + p[1] + 1) >> 1;
        if (!half_x) return (p[0] + p[stride] + 1) >> 1;
        return (p[0] + p[1] + p[stride] + p[stride + 1] + 2) >> 2;
    }
};

/// Sum of absolute differences of a 16 x h block; stops after a row that reaches the limit.
int BlockSad(const ReferenceBlock& reference, const uint8_t* current, int stride, int h, int limit);
/// Sum of squared differences of a 16 x h block.
int BlockSse(const ReferenceBlock& reference, const uint8_t* current, int stride, int h);
/// SAD against the rounded average of two references.
int BlockSadInterpolated(const ReferenceBlock& a, const ReferenceBlock& b, const uint8_t* current,
                         int stride, int h);
/// SSE against the rounded average of two references.
int BlockSseInterpolated(const ReferenceBlock& a, const ReferenceBlock& b, const uint8_t* current,
                         int stride, int h);
/// Variance of a 16 x 16 block: sum of squares - sum^2 / 256.
int BlockVariance(const uint8_t* current, int stride);

}  // namespace lumora
