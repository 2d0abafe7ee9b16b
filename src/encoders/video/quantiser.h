#pragma once

#include <array>
#include <cstdint>

namespace lumora {

/// Settings shared by the quantisers of one picture.
struct QuantiserSettings {
    const std::array<uint8_t, 64>* matrix;
    int dc_precision;  ///< intra_dc_precision, 0 to 3
    bool mpeg1;
};

/// Quantises an intra block in place with quantiser scale m.
void QuantiseIntra(const QuantiserSettings& settings, int16_t block[64], int m);
/// Quantises a non-intra block in place; true when any value is nonzero.
bool QuantiseNonIntra(const QuantiserSettings& settings, int16_t block[64], int m);
/// Inverse of QuantiseIntra, with mismatch control for MPEG-2.
void DequantiseIntra(const QuantiserSettings& settings, int16_t block[64], int m);
/// Inverse of QuantiseNonIntra, with mismatch control for MPEG-2.
void DequantiseNonIntra(const QuantiserSettings& settings, int16_t block[64], int m);

}  // namespace lumora
