// The forward and inverse 8 x 8 DCT of the video encoder.
#pragma once

#include <cstdint>

namespace lumora {

/// 8 x 8 forward DCT in single precision, in place; results rounded as floor(s + 0.499999). The
/// DC is exact; another result may differ by one from the exact transform's where the exact
/// value lies within single precision's error of a rounding step.
void ForwardDct(int16_t block[64]);
/// 8 x 8 integer inverse DCT in place; results clamped to -256 to 255.
void InverseDct(int16_t block[64]);

}  // namespace lumora
