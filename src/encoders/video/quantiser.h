#pragma once

#include <array>
#include <cstdint>

namespace lumora {

/// Division of numbers below 2^23 by a divisor of 1 to 65535 through one multiplication, exact:
/// n * ceil'(2^40 / d) / 2^40 stays below floor(n / d) + 1 as long as n / 2^40 < 1 / d.
class Reciprocal {
  public:
    Reciprocal() = default;
    explicit Reciprocal(uint32_t divisor) : multiplier_((uint64_t{1} << 40) / divisor + 1) {}
    uint32_t Divide(uint32_t n) const { return static_cast<uint32_t>((n * multiplier_) >> 40); }

  private:
    uint64_t multiplier_ = 0;
};

/// Settings shared by the quantisers of one picture.
struct QuantiserSettings {
    QuantiserSettings(const std::array<uint8_t, 64>& matrix, int dc_precision, bool mpeg1);

    const std::array<uint8_t, 64>* matrix;
    int dc_precision;  ///< intra_dc_precision, 0 to 3
    bool mpeg1;
    std::array<Reciprocal, 64> matrix_reciprocals;  ///< division by each matrix entry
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
