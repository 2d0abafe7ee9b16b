#pragma once

#include <cstdint>

#include "encoders/video/bit_writer.h"

namespace lumora {

/// Writes the variable-length codes of quantised blocks (zigzag scan, first coefficient table).
class BlockCoder {
  public:
    BlockCoder(BitWriter& out, bool mpeg1) : out_(out), mpeg1_(mpeg1) {}

    /// An intra block: DC difference to the component's predictor (which takes the new DC),
    /// the AC coefficients and the end of block.
    void PutIntraBlock(const int16_t block[64], int component, int& dc_predictor);
    /// A non-intra block with at least one nonzero value.
    void PutNonIntraBlock(const int16_t block[64]);

  private:
    void PutCoefficient(int run, int level, bool first_non_intra);
    void PutEscape(int run, int level);

    BitWriter& out_;
    bool mpeg1_;
};

}  // namespace lumora
