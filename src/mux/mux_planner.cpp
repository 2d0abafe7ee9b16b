/*
 * Drives a domain's multiplexing. The pass first plans every VOB's packs, then, when full,
 * multiplexes the blocks from last to first, numbers the packs in disc order, addresses the
 * interleaved units and rebases VOB times. Blocks go backwards so that a seamless block can hand
 * its first SCR and interleaved-unit skip to the block before it, which receives them as
 * next_start and next_skip. Each VOB is tried first with the simple VOBMuxer. When a stream
 * overruns, the VOB's SCRs are cleared and the AdvancedMuxer runs; an overrun there is reported
 * with a pack history and raised as a planning error.
 */
#include "mux/mux_planner.h"

#include <algorithm>
#include <sstream>
#include <vector>

#include "mux/angle_block_mux.h"
#include "mux/ilvu_addressing.h"
#include "mux/ilvu_planner.h"
#include "mux/pack_dump.h"
#include "mux/pack_iterators.h"
#include "mux/pack_list_map.h"
#include "mux/plan_program_stream.h"
#include "mux/vob_muxer.h"
#include "mux/vobu_iterator.h"
#include "planning/pgc_location.h"
#include "planning/planning_error.h"
#include "runtime/assertion.h"
#include "runtime/diagnostics_sink.h"

namespace lumora {
namespace {

// Message of every rate error raised here, both from the advanced muxer and from a block whose
// VOBs failed, whatever their own messages were.
constexpr const char* kRateExceeded = "Data exceeded multiplexable bit rate.";

// The muxers leave the slot empty while no stream has overrun; a non-empty slot names the
// overrunning stream.
bool IsEmpty(const StreamKey& key) {
    return key.kind == PlanStreamType::kNone;
}

// Zeroes every pack's SCR in each of the VOB's pack lists; DumpMuxHistory treats a zero SCR as not
// yet scheduled, so a retry starts with an empty history.
void ClearVOBSCRs(CVNode& vob) {
    for (const auto& [key, base] : vob.PackLists()) {
        PackList* list = FindPackList(vob.PackLists(), key);
        for (uint32_t i = 0; i < list->PackCount(); ++i) list->SetSCR(i, 0);
    }
}

// Before multiplexing, each VOBU's range is its presentation time.
void ResetVOBURanges(CBlockNode& block) {
    for (const auto& vob : block.VOBs()) {
        for (CCellNode& cell : vob->Cells()) {
            for (CVobuNode& vobu : cell.VOBUs()) {
                vobu.SetRangeStart(vobu.StartTime());
                vobu.SetRangeEnd(vobu.StartTime() + vobu.PlayTime());
            }
        }
    }
}

}  // namespace

// Converts the VOB-relative SCR to a place in the program chain, so both the diagnostics and the
// error point at playback time; up to kMuxHistoryPacks scheduled packs are dumped before the
// throw.
void ReportMuxOverrun(const StreamKey& key, CVNode& vob, int64_t scr) {
    PGCTime location;
    ConvertVOBTimeToPGCTime(location, vob, scr);
    std::ostringstream report;
    report << "Overrun on ";
    WriteStreamKey(report, key);
    report << " at time ";
    location.Print(report);
    report << ".\n";
    MuxPlanner::DumpMuxHistory(report, vob.PackLists(), kMuxHistoryPacks);
    WriteDiagnostics(report.str());
    throw pgc_error(kRateExceeded, location);
}

void MuxPlanner::PlanMultiplexing(VOBSNode& vobs, const ProgressRange& progress, bool full) {
    if (!full) {
        PlanAllPacks(vobs, progress);
        return;
    }
    // The full run splits progress 10/80/10 between pack planning, block multiplexing and pack
    // numbering; addressing and rebasing get no share, and the range is closed at 1.0 at the end.
    const std::vector<ProgressRange> parts = progress.SplitWeighted({0.1, 0.8, 0.1});
    PlanAllPacks(vobs, parts[0]);
    MultiplexBlocks(vobs, parts[1]);
    TitlePackIterator packs(vobs);
    NumberPacks(packs, parts[2]);
    AddressInterleavedUnits(vobs);
    RebaseVOBTimes(vobs);
    progress.Map(1.0);
}

void MuxPlanner::PlanAllPacks(VOBSNode& vobs, const ProgressRange& progress) {
    // One weight per VOB, in the same block-then-VOB order as the loop below, so the parts pair
    // with the VOBs by position.
    std::vector<double> weights;
    for (const CBlockNode& block : vobs.Blocks()) {
        for (const auto& vob : block.VOBs())
            weights.push_back(static_cast<double>(vob->PlayTime()));
    }
    const std::vector<ProgressRange> parts = progress.SplitWeighted(weights);
    auto part = parts.begin();
    for (CBlockNode& block : vobs.Blocks()) {
        for (const auto& vob : block.VOBs()) {
            // Fewer parts than VOBs fails the requirement instead of reading past the vector.
            if (part == parts.end())
                RequireFailed("tickleIt != ticklers.end()", __FILE__, __LINE__);
            PlanProgramStreamPacks(vob->PackLists(), vob->AULists(), vob.get(),
                                   VOBLeaves(*vob, false), *part);
            // Each part is closed at 1.0 after its VOB, whatever the planner reported.
            part->Map(1.0);
            ++part;
        }
    }
}

void MuxPlanner::MultiplexBlocks(VOBSNode& vobs, const ProgressRange& progress) {
    // One stepper spans every block and every retry and ticks once per muxer step; its total is
    // the domain's pack count.
    ProgressStepper stepper(progress, vobs.PackCount(), kMuxProgressStep);
    std::vector<pgc_error> errors;
    int64_t next_start = 0;
    uint32_t next_skip = 0;
    // When the block just done is seamless, its first SCR and skip go to the block before it;
    // otherwise that earlier block gets 0 and 0.
    for (auto block = vobs.Blocks().rbegin(); block != vobs.Blocks().rend(); ++block) {
        ResetVOBURanges(*block);
        int64_t first_scr = 0;
        uint32_t skip = 0;
        // A failure in either multiplexing attempt or in the second verification lands in the
        // outer catch: the error is kept, the skip becomes 0 and the earlier blocks are still
        // tried.
        try {
            MultiplexBlock(*block, first_scr, next_start, next_skip, stepper);
            try {
                skip = CheckInterleavedUnits(*block, next_skip);
            } catch (const pgc_error&) {
                WriteDiagnostics("ILV verification failed.  Trying again...\n");
                // The first attempt's SCRs are cleared before multiplexing again with the same
                // inputs.
                ClearBlockSCRs(*block);
                MultiplexBlock(*block, first_scr, next_start, next_skip, stepper);
                skip = CheckInterleavedUnits(*block, next_skip);
            }
        } catch (const pgc_error& error) {
            errors.push_back(error);
            skip = 0;
        }
        if (block->IsSeamless()) {
            next_start = first_scr;
            next_skip = skip;
        } else {
            next_start = 0;
            next_skip = 0;
        }
    }
    // The blocks were visited backwards: the first error collected is the latest block's.
    if (!errors.empty()) throw pgc_error(errors.front());
}

void MuxPlanner::MultiplexBlock(CBlockNode& block, int64_t& first_scr, int64_t next_start,
                                uint32_t next_skip, ProgressStepper& stepper) {
    PlanInterleavedUnits(block, next_skip);
    if (block.BlockType() == CBlockNode::kAngles) {
        MultiplexAngleBlock(block, first_scr, next_start, stepper);
    } else {
        MultiplexBlockVOBs(block, first_scr, next_start, stepper);
    }
    // Each VOBU runs from its navigation pack's SCR to that of its last pack.
    ProgramStreamEntry* current = nullptr;
    // count restarts at 1 on each navigation pack, so a VOBU's pack count includes its nav pack;
    // e.g. NAV, V, V, A gives 4, with the range ending at the A pack's SCR. Packs before the first
    // nav pack, or under a nav pack without an entry, update nothing.
    int32_t count = 0;
    for (BlockPackIterator packs(block); !packs.AtEnd(); packs.Next()) {
        const Pack& pack = packs.CurrentPack();
        ++count;
        if (pack.Key().kind == PlanStreamType::kNAV) {
            current = pack.Entry();
            if (current != nullptr) current->SetRangeStart(pack.SCR());
            count = 1;
        }
        if (current != nullptr) {
            current->SetPackCount(count);
            current->SetRangeEnd(pack.SCR());
        }
    }
}

void MuxPlanner::MultiplexBlockVOBs(CBlockNode& block, int64_t& first_scr, int64_t next_start,
                                    ProgressStepper& stepper) {
    first_scr = 0;
    // Every VOB is tried even after one fails; the location of the last failure is raised with the
    // rate message.
    bool failed = false;
    PGCTime location;
    for (const auto& vob : block.VOBs()) {
        try {
            int64_t scr = 0;
            MultiplexVOB(*vob, scr, next_start, stepper);
            first_scr = std::min(first_scr, scr);
        } catch (const pgc_error& error) {
            failed = true;
            location = error.Location();
        }
    }
    if (failed) throw pgc_error(kRateExceeded, location);
}

void MuxPlanner::MultiplexVOB(CVNode& vob, int64_t& first_scr, int64_t next_start,
                              ProgressStepper& stepper) {
    // The VOB's play time shifted by next_start; with next_start 0 it is just the play time.
    const int64_t end_time = next_start + vob.PlayTime();
    StreamKey slot;
    bool forced = false;
    VOBMuxer simple(&vob, kVOBStartLead, end_time);
    // Step returns true once done; a non-empty slot means a stream overran and stops the simple
    // muxer early.
    while (!simple.Step(true, slot, forced)) {
        stepper.Step();
        if (!IsEmpty(slot)) break;
    }
    first_scr = simple.SCR();
    // An empty slot means the simple muxer finished; first_scr already holds its SCR.
    if (IsEmpty(slot)) return;

    WriteDiagnostics("Simple muxer failed.  Trying advanced muxer.\n");
    // The slot and the SCRs left by the simple attempt are reset, so the advanced muxer starts
    // over.
    slot = StreamKey{};
    ClearVOBSCRs(vob);
    AdvancedMuxer advanced(&vob, kVOBStartLead, end_time);
    while (true) {
        const bool done = advanced.Step(true, slot, forced);
        // Here an overrun is final: ReportMuxOverrun never returns.
        if (!IsEmpty(slot)) ReportMuxOverrun(slot, vob, advanced.SCR());
        if (done) break;
        stepper.Step();
    }
    first_scr = advanced.SCR();
}

void MuxPlanner::ClearBlockSCRs(CBlockNode& block) {
    for (const auto& vob : block.VOBs()) ClearVOBSCRs(*vob);
}

// Packs with SCR 0 are skipped and do not count towards n; the LBN shown is the walker's position,
// which includes the skipped packs.
void MuxPlanner::DumpMuxHistory(std::ostream& stream, PackListMap& packs, uint32_t n) {
    stream << "Multiplexer history:\n";
    uint32_t listed = 0;
    for (VOBPackIterator walk(packs); !walk.AtEnd() && listed < n; walk.Next()) {
        const Pack& pack = walk.CurrentPack();
        if (pack.SCR() == 0) continue;
        stream << "LBN = " << walk.Count() << "; ";
        DumpPack(stream, pack);
        ++listed;
    }
    stream << '\n';
}

void MuxPlanner::DumpDomainPacks(std::ostream& stream, const VOBSNode& vobs) {
    for (TitlePackIterator walk(vobs); !walk.AtEnd(); walk.Next()) {
        stream << "LBN = " << walk.Count() << "; ";
        DumpPack(stream, walk.CurrentPack());
    }
}

}  // namespace lumora
