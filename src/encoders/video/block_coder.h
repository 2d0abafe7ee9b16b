// Writes the variable-length codes of quantised 8 x 8 blocks.
#pragma once

#include <cstdint>

#include "streams/mpeg/bit_writer.h"
#include "streams/mpeg/vlc_tables.h"

namespace lumora {

/// The coding choices of a picture's blocks.
struct BlockCoding {
    bool mpeg1 = false;
    bool alternate_scan = false;    ///< alternate instead of zigzag scan, for every block
    bool intra_vlc_format = false;  ///< Table B-15 for the AC coefficients of intra blocks
};

/// Writes the variable-length codes of quantised blocks.
class BlockCoder {
  public:
    BlockCoder(BitWriter& out, const BlockCoding& coding);

    /// An intra block: DC difference to the component's predictor (which takes the new DC),
    /// the AC coefficients and the end of block.
    void PutIntraBlock(const int16_t block[64], int component, int& dc_predictor);
    /// A non-intra block with at least one nonzero value.
    void PutNonIntraBlock(const int16_t block[64]);

  private:
    /// Bit i set when the coefficient at scan position i is nonzero.
    uint64_t ScanMask(const int16_t block[64]) const;
    void PutCoefficient(const CoefficientGrid& codes, int run, int level);
    void PutEscape(int run, int level);
    [[noreturn]] static void RaiseAcRange(int run, int level);

    BitWriter& out_;
    bool mpeg1_;
    const uint8_t* scan_;
    uint8_t scan_position_[64];  // the scan position of each raster position
    const CoefficientGrid& intra_codes_;
    const CoefficientGrid& non_intra_codes_;
    VlcCode intra_end_of_block_;
};

}  // namespace lumora
