// The multiplexing step of a domain's access-unit pass: plans the packs of every VOB,
// multiplexes the blocks from the last to the first, then numbers, addresses and rebases them.
#pragma once

#include <cstdint>
#include <ostream>

#include "planning/block_node.h"
#include "planning/mux_factory.h"
#include "planning/vob_node.h"
#include "planning/vob_set.h"
#include "runtime/progress.h"

namespace lumora {

/// Ticks (60 ms) by which a VOB's first pack precedes its presentation start at the latest.
inline constexpr int64_t kVOBStartLead = 1620000;
/// Packs the history report of an overrun lists.
inline constexpr uint32_t kMuxHistoryPacks = 25;
/// Packs of the domain between two progress reports while multiplexing.
inline constexpr uint32_t kMuxProgressStep = 1000;

/// Multiplexes a domain's VOB set; keeps no state between calls, everything lands in the plan.
class MuxPlanner {
  public:
    /// Plans and multiplexes every VOB (full) or only plans the packs (not full).
    void PlanMultiplexing(VOBSNode& vobs, const ProgressRange& progress, bool full);
    /// Plans the packs of every VOB, one part of the range per VOB weighted by its play time.
    void PlanAllPacks(VOBSNode& vobs, const ProgressRange& progress);
    /// Multiplexes every block from the last to the first; of the blocks that fail, the error of
    /// the latest is raised once every block has been tried.
    void MultiplexBlocks(VOBSNode& vobs, const ProgressRange& progress);
    /// Plans the block's interleaved units, multiplexes it and sets its VOBUs' ranges and pack
    /// counts from the packs; first_scr receives the SCR of its first pack.
    void MultiplexBlock(CBlockNode& block, int64_t& first_scr, int64_t next_start,
                        uint32_t next_skip, ProgressStepper& stepper);
    /// Multiplexes the VOBs of a block that is not an angle block.
    void MultiplexBlockVOBs(CBlockNode& block, int64_t& first_scr, int64_t next_start,
                            ProgressStepper& stepper);
    /// Multiplexes one VOB with the simple muxer, and with the advanced one when that overflows.
    void MultiplexVOB(CVNode& vob, int64_t& first_scr, int64_t next_start,
                      ProgressStepper& stepper);
    /// Sets the SCR of every pack of every VOB of the block to 0.
    static void ClearBlockSCRs(CBlockNode& block);
    /// Writes "Multiplexer history:" and the first n scheduled packs (SCR not 0) of the VOB.
    static void DumpMuxHistory(std::ostream& stream, PackListMap& packs, uint32_t n);
    /// Writes every pack of the domain in disc order, each after "LBN = " and its position.
    static void DumpDomainPacks(std::ostream& stream, const VOBSNode& vobs);
};

/// Writes the overrun report of the stream at the VOB time to the diagnostics and raises the
/// planning error "Data exceeded multiplexable bit rate." at its place in the program chain.
[[noreturn]] void ReportMuxOverrun(const StreamKey& key, CVNode& vob, int64_t scr);

}  // namespace lumora
