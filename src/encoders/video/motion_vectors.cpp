/*
 * Writes motion vectors as differences from running predictors. PutMotionVectors forms each
 * difference and keeps the predictors current. PutMotionDifference wraps the difference into the
 * f_code range, then writes a magnitude code, a sign bit and r_size residual bits.
 */
#include "encoders/video/motion_vectors.h"

#include <cstdlib>

#include "streams/mpeg/vlc_tables.h"

namespace lumora {

void PutMotionDifference(BitWriter& out, int difference, int f_code) {
    const int r_size = f_code - 1;
    const int f = 1 << r_size;
    // A difference outside -16f to 16f - 1 is brought back into range by one full 32f step.
    // Example: f_code 1 gives f 1, so 20 becomes 20 - 32 = -12.
    if (difference > 16 * f - 1) {
        difference -= 32 * f;
    } else if (difference < -16 * f) {
        difference += 32 * f;
    }
    if (difference == 0) {
        const VlcCode& zero = MotionCodeMagnitude(0);
        out.PutBits(zero.bits, zero.length);
        return;
    }
    // Example: f_code 2 gives r_size 1 and f 2; a difference of -5 gives magnitude 6, motion_code
    // 3, sign 1 and residual 6 & 1 = 0.
    const int magnitude = std::abs(difference) + f - 1;
    const int motion_code = magnitude >> r_size;
    const VlcCode& code = MotionCodeMagnitude(motion_code);
    out.PutBits(code.bits, code.length);
    out.PutBits(difference < 0 ? 1 : 0, 1);
    if (r_size > 0) out.PutBits(magnitude & (f - 1), r_size);
}

void PutMotionVectors(BitWriter& out, const MacroblockInfo& mb, int s, int pmv[2][2][2],
                      int hor_f_code, int vert_f_code) {
    if (mb.motion_type == kMotionFrame) {
        PutMotionDifference(out, mb.MV[0][s][0] - pmv[0][s][0], hor_f_code);
        PutMotionDifference(out, mb.MV[0][s][1] - pmv[0][s][1], vert_f_code);
        // Frame motion stores its vector in both field predictors, so a later field macroblock
        // predicts from it.
        for (int field = 0; field < 2; ++field) {
            pmv[field][s][0] = mb.MV[0][s][0];
            pmv[field][s][1] = mb.MV[0][s][1];
        }
        return;
    }
    for (int field = 0; field < 2; ++field) {
        // Each field's select bit comes before that field's vectors.
        out.PutBits(mb.mv_field_sel[field][s], 1);
        PutMotionDifference(out, mb.MV[field][s][0] - pmv[field][s][0], hor_f_code);
        // Vertical field vectors are coded at half scale on both sides, while the predictor keeps
        // the full value. Example: 7 and 3 give 3 - 1 = 2.
        PutMotionDifference(out, (mb.MV[field][s][1] >> 1) - (pmv[field][s][1] >> 1), vert_f_code);
        pmv[field][s][0] = mb.MV[field][s][0];
        pmv[field][s][1] = mb.MV[field][s][1];
    }
}

}  // namespace lumora
