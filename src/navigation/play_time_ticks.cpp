/*
 * Converts a BCD play time into 27 MHz ticks: whole seconds times 27,000,000, plus frames times
 * one frame's ticks at 25 or 30 frames a second.
 */
#include "navigation/play_time_ticks.h"

#include "records/pgc_gi.h"

namespace lumora {

int64_t PlayTimeTicks(const PGC_PB_TM& time) {
    constexpr int64_t kTicksPerSecond = 27000000;
    const int64_t seconds =
        int64_t{time.hours.GetBCD()} * 3600 + time.minutes.GetBCD() * 60 + time.seconds.GetBCD();
    const int64_t fps = time.frameRate.Get() == 3 ? 30 : 25;
    // Example: 0:00:01 and frame 15 at code 3 give 27,000,000 + 15 × 900,000 = 40,500,000 ticks.
    return seconds * kTicksPerSecond + time.frames.GetFrameBCD() * (kTicksPerSecond / fps);
}

}  // namespace lumora
