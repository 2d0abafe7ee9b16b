#pragma once

#include <cstdint>

namespace lumora {

/// 8 x 8 forward DCT in double precision, in place; results rounded as floor(s + 0.499999).
void ForwardDct(int16_t block[64]);
/// 8 x 8 integer inverse DCT in place; results clamped to -256 to 255.
void InverseDct(int16_t block[64]);

}  // namespace lumora
