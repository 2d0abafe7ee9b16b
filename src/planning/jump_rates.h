// The seamless-jump rate helpers: how fast an interleaved unit may be when the next unit read
// lies some sectors away.
#pragma once

#include <cstdint>

namespace lumora {

/// The disc read rate the jump bands assume, in bits per second.
inline constexpr double kDiscReadRate = 11000000.0;
/// Bits of one 2048-byte sector.
inline constexpr int64_t kSectorBits = 16384;
/// Jump distances from this many sectors on have no band.
inline constexpr uint32_t kNoJumpBandDistance = 20000;

/// The rate ceiling of the distance's band in bits per second; 0.0 from 20000 sectors on.
double RateBandDouble(uint32_t distance);
/// The band's jump time in ticks; one second from 20000 sectors on.
int64_t JumpTimeTicks(uint32_t distance);
/// Ticks to read that many sectors at the disc read rate.
int64_t SectorReadTime(uint32_t sectors);
/// The mean bit rate of reading that many sectors in that many ticks.
double SectorBitRate(uint32_t sectors, int64_t ticks);
/// The highest mean bit rate an interleaved unit of that many sectors may have when the next
/// unit lies the distance away; 0.0 from 20000 sectors on.
double RateBandValue(uint32_t sectors, uint32_t distance);

}  // namespace lumora
