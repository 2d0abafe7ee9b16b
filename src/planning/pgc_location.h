// Where a time of a planned VOB lies for the author: the program chain that plays it.
#pragma once

#include <cstdint>

#include "planning/pgc_time.h"

namespace lumora {

class CVNode;

/// The location of a time of the VOB: the first program chain of the domain's navigation plan
/// that plays the cell holding the time, and the time within that chain. Without such a chain
/// (or a domain plan), the time on the domain's time line with no chain named. Never raises.
void ConvertVOBTimeToPGCTime(PGCTime& location, const CVNode& vob, int64_t vob_time);
/// The location of the VOB's start.
void ConvertAUTimeToPGCTime(PGCTime& location, const CVNode& vob);

}  // namespace lumora
