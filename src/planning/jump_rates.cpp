/*
 * Estimates the highest bit rate an interleaved unit may have when the player reads it and then
 * jumps a given distance, using four fixed bands of 5000 sectors each.
 */
#include "planning/jump_rates.h"

#include "runtime/time_values.h"

namespace lumora {
namespace {

struct JumpBand {
    double rateCeiling;
    double jumpSeconds;
};

// One band per 5000 sectors of jump distance.
constexpr JumpBand kJumpBands[] = {
    {8000000.0, 0.2577},
    {8000000.0, 0.3077},
    {7500000.0, 0.3377},
    {7000000.0, 0.3577},
};
constexpr uint32_t kBandWidth = 5000;

}  // namespace

double RateBandDouble(uint32_t distance) {
    // Guards the table index: distances below 20000 map to bands 0 to 3.
    if (distance >= kNoJumpBandDistance) return 0.0;
    return kJumpBands[distance / kBandWidth].rateCeiling;
}

int64_t JumpTimeTicks(uint32_t distance) {
    if (distance >= kNoJumpBandDistance) return kTicksPerSecond;
    return SecondsTo27MHz(kJumpBands[distance / kBandWidth].jumpSeconds);
}

// The bit count is formed in 64 bits: a 32-bit product wraps from 262144 sectors on.
int64_t SectorReadTime(uint32_t sectors) {
    return SecondsTo27MHz(static_cast<double>(sectors * kSectorBits) / kDiscReadRate);
}

double SectorBitRate(uint32_t sectors, int64_t ticks) {
    return static_cast<double>(sectors * kSectorBits) / TicksToSeconds(ticks);
}

double RateBandValue(uint32_t sectors, uint32_t distance) {
    if (distance >= kNoJumpBandDistance) return 0.0;
    const double ceiling = RateBandDouble(distance);
    const int64_t total = SectorReadTime(sectors) + JumpTimeTicks(distance);
    const double rate = SectorBitRate(sectors, total);
    // Example: 1000 sectors at distance 0 are 16,384,000 bits, about 1.489 s to read plus 0.2577 s
    // to jump. That is a mean near 9.38 Mbit/s, so the band's 8 Mbit/s ceiling is returned.
    return rate < ceiling ? rate : ceiling;
}

}  // namespace lumora
