// Power levels in the logarithmic units the AC-3 block and dynamic range fields use.
#pragma once

namespace lumora::ac3 {

/// The level of a power in (0, 1): about -log2(power)/48, so that one unit is about 144 dB of
/// power; 0.99999999 for silence. Used by the block's dbpbcod and the dynamic range control.
double PowerLevel(double power);

}  // namespace lumora::ac3
