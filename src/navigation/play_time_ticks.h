// Converting the BCD play times of the video zone's program chains and cells into clock ticks.
#pragma once

#include <cstdint>

namespace lumora {

class PGC_PB_TM;

/// A BCD play time in 27 MHz ticks; frame rate code 3 counts 30 frames a second, any other 25.
int64_t PlayTimeTicks(const PGC_PB_TM& time);

}  // namespace lumora
