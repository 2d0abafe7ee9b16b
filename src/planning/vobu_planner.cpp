/*
 * Divides every cell of every VOB in a domain into VOBUs. PlanVOBUs hands each VOB to one reused
 * VOBUCellPlanner, and Step drives it over the cells twice. The first walk feeds each cell's GOPs
 * and null-video stretches, read from the VOB's video access-unit list, to a CGOPGrouper and
 * appends one VOBU per group. The second walk sets video play times and sequence ends, and it must
 * follow the whole first walk because a VOBU's sequence end can depend on the first VOBU of a
 * later cell.
 */
#include "planning/vobu_planner.h"

#include <algorithm>
#include <exception>
#include <iomanip>
#include <sstream>
#include <stdexcept>

#include "build/debug_log.h"
#include "planning/au_list_map.h"
#include "planning/block_node.h"
#include "planning/gop_grouper.h"
#include "planning/pgc_location.h"
#include "planning/planning_error.h"
#include "planning/video_au_list.h"
#include "planning/vob_node.h"
#include "planning/vob_set.h"
#include "runtime/errors.h"

namespace lumora {
namespace {

constexpr int32_t kPlanningCategory = 24;
constexpr uint32_t kCellsPerStep = 10;

std::string PrintedLocation(const PGCTime& location) {
    std::ostringstream text;
    text << location;
    return text.str();
}

void WriteNullVideoLine(int64_t from, int64_t to) {
    DebugLog log(kPlanningCategory);
    log.Stream() << "  Appending NULL Video from: " << std::setw(12) << from << " to "
                 << std::setw(12) << to << '\n';
}

// The VOBU after the given one in the VOB, crossing into the next cell; null after the last.
const CVobuNode* FollowingVOBU(const CVNode& vob, size_t cell_index, size_t vobu_index) {
    const CCellNode& cell = vob.Cells()[cell_index];
    if (vobu_index + 1 < cell.VOBUs().size()) return &cell.VOBUs()[vobu_index + 1];
    // Cells without VOBUs are skipped, so when cell 3 is empty, the last VOBU of cell 2 is
    // followed by the first VOBU of cell 4.
    for (size_t next = cell_index + 1; next < vob.Cells().size(); ++next) {
        if (!vob.Cells()[next].VOBUs().empty()) return &vob.Cells()[next].VOBUs().front();
    }
    return nullptr;
}

}  // namespace

std::string PGCNameOfVOB(const CVNode& vob) {
    PGCTime location;
    ConvertAUTimeToPGCTime(location, vob);
    return location.PGCName();
}

PGCTime ConvertCellStartToPGCTime(const CCellNode& cell) {
    PGCTime location(cell.StartTime(), "", "");
    // A cell with no owning VOB keeps its own start time and empty names.
    if (cell.Owner() == nullptr) return location;
    const CVNode& vob = *cell.Owner();
    ConvertVOBTimeToPGCTime(location, vob, cell.StartTime() - vob.StartTime());
    return location;
}

void VOBUCellPlanner::Start(CVNode& vob, int32_t asset_compliance) {
    vob_ = &vob;
    asset_compliance_ = asset_compliance;
    phase_ = 1;
    cell_index_ = 0;
}

uint32_t VOBUCellPlanner::Step(uint32_t count) {
    uint32_t processed = 0;
    while (vob_ != nullptr && processed < count && cell_index_ < vob_->CellCount()) {
        CCellNode& cell = vob_->Cells()[cell_index_];
        if (phase_ == 1) {
            GroupCellGOPs(cell);
        } else {
            CheckCellVOBUs(cell);
        }
        ++processed;
        // With 15 cells and a count of 10, the calls process 10 cells, then 5 first-walk plus 5
        // second-walk cells, then 10, then 0: after the second walk, cell_index_ stays at the cell
        // count.
        if (++cell_index_ == vob_->CellCount() && phase_ == 1) {
            phase_ = 2;
            cell_index_ = 0;
        }
    }
    return processed;
}

void VOBUCellPlanner::GroupCellGOPs(CCellNode& cell) {
    CVNode& vob = *vob_;
    const int64_t cell_end = cell.StartTime() + cell.PlayTime();
    // Only an asset compliance of exactly 2 passes true to the grouper.
    CGOPGrouper grouper(asset_compliance_ == 2);
    grouper.Reset(true, true);

    const auto* video =
        dynamic_cast<const VideoAUList*>(Find(vob.AULists(), PlanStreamType::kVideo, 0));
    if (video == nullptr) ThrowError("PGC " + PGCNameOfVOB(vob) + ".");
    // A field period of 450450 picks the 525/60 null unit; every other period picks the 625/50
    // one.
    const int64_t null_unit = video->FieldPeriod() == 450450 ? kNTSCNullUnit : kPALNullUnit;

    AUIterator cursor = video->Lookup(cell.StartTime());
    int64_t time = 0;
    int64_t duration = 0;
    CurrentGOPExtent(cursor, time, duration);
    bool null_mode = false;
    bool last = false;
    int64_t null_end = 0;
    // A cell that starts where no picture is shown (after the video's end, or in the gap after
    // a still) starts with null video rather than with a GOP of the cells before it.
    if (cursor.AtEnd() || time + duration <= cell.StartTime()) {
        // The null stretch runs from the cell start to the next GOP start or to the cell end,
        // whichever comes first; with no next GOP it fills the whole cell.
        if (!cursor.AtEnd()) NextGOPStart(cursor);
        null_end = cursor.AtEnd() ? cell_end : std::min(cursor.PTS(), cell_end);
        null_mode = true;
        time = cell.StartTime();
        duration = std::min(null_end - time, null_unit);
    }
    for (;;) {
        // Marking the unit that reaches or passes the cell end lets the grouper close the cell's
        // last VOBU.
        if (cell_end <= time + duration) last = true;
        try {
            grouper.AddGOP(time, duration, !null_mode, last);
        } catch (const std::runtime_error& error) {
            PGCTime location;
            ConvertVOBTimeToPGCTime(location, vob, time - vob.StartTime());
            ThrowError("GOP grouper error at " + PrintedLocation(location) + " : " + error.what());
        }
        if (last) break;
        // A still is followed by a gap up to the next GOP: null video fills it. The test is
        // made only on a GOP just added, so a still that follows another one is kept.
        if (!null_mode && !cursor.AtEnd() && cursor.IsStill()) {
            NextGOPStart(cursor);
            null_end = cursor.AtEnd() ? cell_end : std::min(cursor.PTS(), cell_end);
            // A next GOP that starts at or before the still's end leaves no gap, so it is loaded
            // and added without a null stretch.
            if (null_end > time + duration) {
                null_mode = true;
            } else {
                CurrentGOPExtent(cursor, time, duration);
                continue;
            }
        } else if (!null_mode) {
            const int64_t gop_end = time + duration;
            NextGOPStart(cursor);
            // After the video's last GOP, null video fills the rest of the cell.
            if (cursor.AtEnd()) {
                null_mode = true;
                null_end = cell_end;
                if (DebugLog::IsCategoryOn(kPlanningCategory)) {
                    WriteNullVideoLine(gop_end, null_end);
                }
            } else {
                CurrentGOPExtent(cursor, time, duration);
            }
        }
        if (null_mode) {
            // Null video advances in units of at most null_unit, so a 30000000-tick gap in 525/60
            // video gives 11711700, 11711700 and 6576600. Once a stretch ends before the cell end,
            // the GOP at the cursor is loaded again.
            time += duration;
            duration = std::min(null_end - time, null_unit);
            if (null_end < cell_end && null_end <= time) {
                null_mode = false;
                CurrentGOPExtent(cursor, time, duration);
            }
        }
    }

    grouper.FreezeGOPList();
    if (grouper.VOBUCount() == 0) {
        ThrowError("The GOP structure in the cell starting at " +
                   PrintedLocation(ConvertCellStartToPGCTime(cell)) +
                   " could not be broken into VOBUs.");
    }
    for (const GOPInfo& record : grouper.GOPList()) {
        // Each grouper record becomes one VOBU, and each VOBU carries the cell's user-operation
        // mask.
        CVobuNode& vobu = cell.AppendVOBU();
        vobu.SetStartTime(record.time);
        vobu.SetPlayTime(record.duration);
        vobu.SetVidPlayTime(record.video_duration);
        vobu.SetUOPMask(cell.UOPMask());
    }
}

void VOBUCellPlanner::CheckCellVOBUs(CCellNode& cell) {
    const CVNode& vob = *vob_;
    // The cell's position is found by address because Step passes only the cell, and FollowingVOBU
    // needs that position to cross into later cells.
    size_t cell_index = 0;
    while (cell_index < vob.Cells().size() && &vob.Cells()[cell_index] != &cell) ++cell_index;
    for (size_t i = 0; i < cell.VOBUs().size(); ++i) {
        CVobuNode& vobu = cell.VOBUs()[i];
        if (vobu.VidPlayTime() <= 0) {
            // Negative video times are clamped to 0; only the first VOBU of a cell must carry
            // video.
            vobu.SetVidPlayTime(0);
            if (i == 0) {
                ThrowError("Video is required a the cell start " +
                           PrintedLocation(ConvertCellStartToPGCTime(cell)) + ".");
            }
        } else if (vobu.VidPlayTime() < vobu.PlayTime()) {
            // Video that ends inside the VOBU ends the sequence there.
            vobu.SetSeqEnd(1);
        } else {
            const CVobuNode* following = FollowingVOBU(vob, cell_index, i);
            // A VOBU whose video fills it ends the sequence only when the next VOBU, even one in a
            // later cell, has no video; the VOB's last VOBU gets no mark here.
            if (following != nullptr && following->VidPlayTime() <= 0) vobu.SetSeqEnd(1);
        }
    }
}

void PlanVOBUs(VOBSNode& vobs) {
    const bool logging = DebugLog::IsCategoryOn(kPlanningCategory);
    if (logging) DebugLog(kPlanningCategory).Stream() << "**VobuPlanning\n";
    VOBUCellPlanner planner;
    for (CBlockNode& block : vobs.Blocks()) {
        if (logging) {
            DebugLog(kPlanningCategory).Stream()
                << "GOPGrouping a block with " << block.VOBCount() << " VOB.\n";
        }
        for (const auto& vob : block.VOBs()) {
            planner.Start(*vob, vobs.AssetCompliance());
            // Each VOB is stepped ten cells at a time until Step answers 0, so both walks finish
            // before the next VOB starts.
            while (planner.Step(kCellsPerStep) != 0) {
            }
        }
    }
}

}  // namespace lumora
