// Writes motion vectors as differences from their predictors.
#pragma once

#include "encoders/video/macroblock.h"
#include "streams/mpeg/bit_writer.h"

namespace lumora {

/// Writes one motion vector difference with its f_code (wrapped into the code's range).
void PutMotionDifference(BitWriter& out, int difference, int f_code);
/// Writes the vectors of one direction (0 forward, 1 backward) of a frame-picture macroblock
/// and updates the predictors.
void PutMotionVectors(BitWriter& out, const MacroblockInfo& mb, int direction,
                      int predictors[2][2][2], int hor_f_code, int vert_f_code);

}  // namespace lumora
