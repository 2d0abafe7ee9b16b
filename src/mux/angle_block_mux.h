// Multiplexes the angles of a multi-angle block together, one interleaved unit of every angle
// per pass from the last unit to the first, so that units of the same number cover the same
// time, open with navigation packs of one SCR and carry the same shared packs.
#pragma once

#include <cstdint>

#include "planning/block_node.h"
#include "planning/stream_key.h"
#include "planning/vob_node.h"
#include "runtime/progress.h"

namespace lumora {

/// Multiplexes every angle of the block; first_scr receives the common SCR of the angles' first
/// navigation packs (at most 0, on the 90 kHz grid).
void MultiplexAngleBlock(CBlockNode& block, int64_t& first_scr, int64_t next_start,
                         ProgressStepper& stepper);

/// With a stream named, reports its overrun in the angle VOB at the SCR and raises the planning
/// error; with an empty key does nothing.
void ReportAngleOverrun(const StreamKey& overflow, CVNode& vob, int64_t scr);

}  // namespace lumora
