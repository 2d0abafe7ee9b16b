// Coefficient scans, the default quantiser matrix and quantiser scales of MPEG-2 video.
#pragma once

#include <array>
#include <cstdint>

namespace lumora {

/// Raster position of each coefficient in zigzag scan order (ISO/IEC 13818-2 Figure 7-2).
extern const std::array<uint8_t, 64> kZigzagScan;
/// Raster position of each coefficient in alternate scan order (ISO/IEC 13818-2 Figure 7-3),
/// which suits the tall detail of interlaced pictures.
extern const std::array<uint8_t, 64> kAlternateScan;
/// The default intra quantiser matrix in raster order (ISO/IEC 13818-2 clause 6.3.11).
extern const std::array<uint8_t, 64> kDefaultIntraMatrix;
/// quantiser_scale of each quantiser_scale_code for q_scale_type 1 (ISO/IEC 13818-2 Table 7-6).
extern const std::array<uint8_t, 32> kNonLinearQuantiserScale;

/// The quantiser scale of a code: 2 x code (q_scale_type 0) or the non-linear value.
int QuantiserScale(int q_scale_type, int code);
/// The code of a legal quantiser scale (its inverse).
int QuantiserScaleCode(int q_scale_type, int scale);

}  // namespace lumora
