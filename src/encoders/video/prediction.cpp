/*
 * Builds the motion-compensated prediction of every macroblock of a picture, then chooses per
 * macroblock whether its luma prediction error is transformed as a frame or as two fields. Predict
 * walks the macroblocks in raster order and fills intra ones with 128. It predicts the rest from
 * the old reference, averaging in the new reference for the backward direction. PredictDirection
 * splits each direction into frame or field prediction of the three planes, and PredictRect does
 * the sample work. DecideDctType reads the prediction frame, so it must run after Predict.
 */
#include "encoders/video/prediction.h"

#include <algorithm>
#include <cmath>

#include "encoders/video/block_distance.h"

namespace lumora {
namespace {

// Copies (or averages into the destination, for the second direction) a reference rectangle at
// a half-sample position.
void PredictRect(const ReferenceBlock& reference, uint8_t* destination, int width, int rows,
                 bool average) {
    for (int row = 0; row < rows; ++row) {
        uint8_t* d = destination + static_cast<intptr_t>(row) * reference.stride;
        for (int column = 0; column < width; ++column) {
            const int value = reference.At(row, column);
            // The second direction averages with rounding up: 100 and 103 give (100 + 103 + 1) >>
            // 1 = 102.
            d[column] = static_cast<uint8_t>(average ? (d[column] + value + 1) >> 1 : value);
        }
    }
}

// Geometry of one plane for predicting a macroblock: its row length and the macroblock's size.
struct PlaneGeometry {
    int width;  // samples per row
    int size;   // macroblock width and height in this plane
};

// Frame prediction of one plane with vector (dx, dy) in this plane's half samples.
void PredictFramePlane(const uint8_t* reference, uint8_t* prediction, PlaneGeometry g, int x, int y,
                       int dx, int dy, bool average) {
    // Vectors are in half samples: the arithmetic shift gives the whole part and the low bit the
    // half position, so -3 becomes -2 plus a half, that is -1.5.
    const intptr_t at = static_cast<intptr_t>(y) * g.width + x;
    const ReferenceBlock block{
        reference + at + static_cast<intptr_t>(dy >> 1) * g.width + (dx >> 1), g.width, dx & 1,
        dy & 1};
    PredictRect(block, prediction + at, g.size, g.size, average);
}

// Field prediction of the lines of one parity from the selected reference field; dy is in
// field half samples.
void PredictFieldPlane(const uint8_t* reference, uint8_t* prediction, PlaneGeometry g, int x, int y,
                       int parity, int select, int dx, int dy, bool average) {
    // Frame row y is field row y / 2; row 2 * field_row + select of the interleaved frame starts
    // the chosen field, and the doubled stride keeps to that field.
    const int field_row = y / 2 + (dy >> 1);
    const uint8_t* origin =
        reference + static_cast<intptr_t>(2 * field_row + select) * g.width + x + (dx >> 1);
    const ReferenceBlock block{origin, 2 * g.width, dx & 1, dy & 1};
    // PredictRect steps the destination by the block's doubled stride as well, so it writes only
    // lines of this parity: 8 of the 16 luma lines, 4 of the 8 chroma lines.
    PredictRect(block, prediction + static_cast<intptr_t>(y + parity) * g.width + x, g.size,
                g.size / 2, average);
}

void PredictDirection(const EncoderContext& c, const FrameStore& reference,
                      const MacroblockInfo& mb, int s, int i, int j, bool average,
                      FrameStore& prediction) {
    const PlaneGeometry luma{c.width, 16};
    const PlaneGeometry chroma{c.chroma_width, 8};
    if (mb.motion_type == kMotionFrame) {
        const int dx = mb.MV[0][s][0], dy = mb.MV[0][s][1];
        PredictFramePlane(reference.y.data(), prediction.y.data(), luma, i, j, dx, dy, average);
        for (int component = 1; component < 3; ++component) {
            // Chroma vectors halve by division that truncates toward zero: 5 gives 2 and -5 gives
            // -2.
            PredictFramePlane(reference.Plane(component), prediction.Plane(component), chroma,
                              i / 2, j / 2, dx / 2, dy / 2, average);
        }
        return;
    }
    for (int parity = 0; parity < 2; ++parity) {
        const int select = mb.mv_field_sel[parity][s];
        // Each field line has its own vector and reference field; the vertical part is halved
        // because PredictFieldPlane takes field half samples.
        const int dx = mb.MV[parity][s][0], dy = mb.MV[parity][s][1] / 2;
        PredictFieldPlane(reference.y.data(), prediction.y.data(), luma, i, j, parity, select, dx,
                          dy, average);
        for (int component = 1; component < 3; ++component) {
            PredictFieldPlane(reference.Plane(component), prediction.Plane(component), chroma,
                              i / 2, j / 2, parity, select, dx / 2, dy / 2, average);
        }
    }
}

void FillIntra(const EncoderContext& c, int i, int j, FrameStore& prediction) {
    for (int row = 0; row < 16; ++row) {
        std::fill_n(prediction.y.data() + static_cast<intptr_t>(j + row) * c.width + i, 16, 128);
    }
    for (int component = 1; component < 3; ++component) {
        for (int row = 0; row < 8; ++row) {
            std::fill_n(prediction.Plane(component) +
                            static_cast<intptr_t>(j / 2 + row) * c.chroma_width + i / 2,
                        8, 128);
        }
    }
}

}  // namespace

void Predict(const EncoderContext& c, const FrameStore& old_reference,
             const FrameStore& new_reference, const std::vector<MacroblockInfo>& macroblocks,
             FrameStore& prediction) {
    // k counts macroblocks in raster order, so the list needs one entry per 16 x 16 block of
    // c.width by c.height.
    int k = 0;
    for (int j = 0; j < c.height; j += 16) {
        for (int i = 0; i < c.width; i += 16, ++k) {
            const MacroblockInfo& mb = macroblocks[k];
            if (mb.mb_type & kMbIntra) {
                FillIntra(c, i, j, prediction);
                continue;
            }
            const bool forward = mb.mb_type & kMbForward;
            const bool backward = mb.mb_type & kMbBackward;
            // Forward-only and flagless macroblocks predict from the old reference; with both
            // flags, the backward pass runs second and averages the new reference into that
            // result.
            if (forward || !backward) {
                // Without motion compensation a P macroblock takes the zero vector.
                PredictDirection(c, old_reference, mb, 0, i, j, false, prediction);
            }
            if (backward) PredictDirection(c, new_reference, mb, 1, i, j, forward, prediction);
        }
    }
}

void DecideDctType(const EncoderContext& c, int picture_type, const FrameStore& prediction,
                   const FrameStore& current, std::vector<MacroblockInfo>& macroblocks) {
    // Where the picture type allows only frame prediction and frame DCT, there is nothing to
    // measure.
    const bool frame_only = c.frame_pred_frame_dct[picture_type];
    int k = 0;
    for (int j = 0; j < c.height; j += 16) {
        for (int i = 0; i < c.width; i += 16, ++k) {
            MacroblockInfo& mb = macroblocks[k];
            if (frame_only) {
                mb.dct_type = 0;
                continue;
            }
            double s0 = 0, s1 = 0, q0 = 0, q1 = 0, cross = 0;
            // Even (top-field) and odd (bottom-field) luma lines of the error are summed apart,
            // 128 samples per field.
            for (int line = 0; line < 8; ++line) {
                const intptr_t top = static_cast<intptr_t>(j + 2 * line) * c.width + i;
                const intptr_t bottom = top + c.width;
                for (int x = 0; x < 16; ++x) {
                    const int e0 = current.y[top + x] - prediction.y[top + x];
                    const int e1 = current.y[bottom + x] - prediction.y[bottom + x];
                    s0 += e0;
                    s1 += e1;
                    q0 += e0 * e0;
                    q1 += e1 * e1;
                    cross += e0 * e1;
                }
            }
            // q - s * s / 128 is 128 times a field's error variance. A product of zero or less
            // means one field's error is flat, and field DCT is taken.
            const double d = (q0 - s0 * s0 / 128.0) * (q1 - s1 * s1 / 128.0);
            if (d <= 0.0) {
                mb.dct_type = 1;
            } else {
                // This is the correlation of the two fields' errors: above 0.5 they move alike and
                // frame DCT is kept, so a correlation of 0.3 picks field DCT.
                mb.dct_type = (cross - s0 * s1 / 128.0) / std::sqrt(d) > 0.5 ? 0 : 1;
            }
        }
    }
}

}  // namespace lumora
