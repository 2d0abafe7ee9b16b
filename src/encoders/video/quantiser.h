// Quantisation and inverse quantisation of 8 x 8 blocks.
#pragma once

#include <array>
#include <cstdint>

namespace lumora {

/// Division of numbers below 2^21 by a divisor of 1 to 255 through one multiplication, exact:
/// n x (floor(2^29 / d) + 1) / 2^29 exceeds n / d by less than n / 2^29 < 1 / d, never reaching
/// the next whole number. The multiplier fits 32 bits, so vector units multiply several at once.
class Reciprocal {
  public:
    Reciprocal() = default;
    explicit Reciprocal(uint32_t divisor) : multiplier_((uint32_t{1} << 29) / divisor + 1) {}
    uint32_t Divide(uint32_t n) const {
        return static_cast<uint32_t>((uint64_t{n} * multiplier_) >> 29);
    }

  private:
    uint32_t multiplier_ = 0;
};

/// Settings shared by the quantisers of one picture.
struct QuantiserSettings {
    /// For one quantiser scale, the least magnitude at each position that an intra block
    /// quantises to a nonzero level.
    struct IntraThresholds {
        int m = 0;  ///< the scale they hold for; 0 until first needed
        alignas(16) std::array<int, 64> least;
    };

    QuantiserSettings(const std::array<uint8_t, 64>& matrix, int dc_precision, bool mpeg1);

    const std::array<uint8_t, 64>* matrix;
    int dc_precision;  ///< intra_dc_precision, 0 to 3
    bool mpeg1;
    std::array<Reciprocal, 64> matrix_reciprocals;       ///< division by each matrix entry
    alignas(32) std::array<double, 64> matrix_inverses;  ///< 1 / each matrix entry
    alignas(32) std::array<int, 64> matrix_entries;      ///< each matrix entry
    alignas(32) std::array<int, 64> half_matrix;         ///< each matrix entry / 2
    /// Filled by QuantiseIntra for the scale it last met (settings serve one coder, one thread).
    mutable IntraThresholds intra_thresholds;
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
