#include "planning/vob_planner.h"

#include <string>

#include "editors/element_editors.h"
#include "editors/lm_editor.h"
#include "planning/block_node.h"
#include "planning/cell_node.h"
#include "planning/es_plan_from_cells.h"
#include "planning/nav_plan.h"
#include "planning/vob_node.h"
#include "planning/vob_set.h"
#include "planning/volume_plan.h"
#include "runtime/errors.h"

namespace lumora {

bool IdenticalVOBs(const CVNode& a, const CVNode& b) {
    if (a.PlayTime() != b.PlayTime() || a.CellCount() != b.CellCount()) return false;
    const CESPlan* planA = a.ESPlan();
    const CESPlan* planB = b.ESPlan();
    // The ES plans match only when both are null, or when both exist and compare equal.
    if ((planA == nullptr) != (planB == nullptr)) return false;
    if (planA != nullptr && !(*planA == *planB)) return false;
    for (uint32_t i = 0; i < a.CellCount(); ++i) {
        const CCellNode& cellA = a.Cells()[i];
        const CCellNode& cellB = b.Cells()[i];
        // Cells are compared by position, on play time and flag value only; cell IDs and start
        // times are not compared.
        if (cellA.PlayTime() != cellB.PlayTime() || cellA.CellValue() != cellB.CellValue()) {
            return false;
        }
    }
    return true;
}

bool IdenticalBlocks(const CBlockNode& a, const CBlockNode& b) {
    if (a.BlockType() != b.BlockType() || a.VOBCount() != b.VOBCount()) return false;
    for (uint32_t i = 0; i < a.VOBCount(); ++i) {
        if (!IdenticalVOBs(*a.VOBs()[i], *b.VOBs()[i])) return false;
    }
    return true;
}

VobPlanner::VobPlanner(CVolumePlan& plan) : volumePlan_(plan) {}

void VobPlanner::Run(BlockPlanCollection& collection, VOBSNode& vobs, NavNode& nav) {
    collection_ = &collection;
    vobs_ = &vobs;
    nav_ = &nav;
    nextVOBID_ = 1;
    vobIDMap_.clear();
    PlanBlocks();
    WriteCellReferences();
}

uint16_t VobPlanner::MappedVOBID(int32_t collectionVOB) const {
    // Collection VOB numbers are 1-based: 0, a negative number, or one past the map's size throws.
    if (collectionVOB < 1 || static_cast<size_t>(collectionVOB) > vobIDMap_.size()) {
        ThrowError("The block plan names VOB " + std::to_string(collectionVOB) +
                   ", which the domain does not have.");
    }
    return vobIDMap_[static_cast<size_t>(collectionVOB - 1)];
}

void VobPlanner::PlanBlocks() {
    VolumeInformationEditor volume;
    volumePlan_.Editor().GetVolumeInformation(volume);
    // Identical blocks are shared only on a volume with fewer than two layers.
    const bool sharing = volume.GetDiscLayerCount() < 2;
    for (const BlockRecord& record : collection_->blocks) {
        CBlockNode block;
        // The angle flag wins over the interleaved flag; a block with neither is contiguous.
        block.SetBlockType(record.angle         ? CBlockNode::kAngles
                           : record.interleaved ? CBlockNode::kInterleaved
                                                : CBlockNode::kContiguous);
        const size_t firstIndex = static_cast<size_t>(record.firstVOB - 1);
        // The block is seamless when the first cell of its first VOB is. An invalid or cell-less
        // first VOB gives a non-seamless block.
        const bool firstExists = record.firstVOB >= 1 && firstIndex < collection_->vobs.size() &&
                                 !collection_->vobs[firstIndex].cells.empty();
        block.SetSeamless(firstExists && collection_->vobs[firstIndex].cells.front().seamless);
        // A vobCount of zero or less adds no VOBs. An out-of-range first VOB throws on the first
        // pass.
        for (int32_t n = 0; n < record.vobCount; ++n) {
            const size_t index = firstIndex + static_cast<size_t>(n);
            if (record.firstVOB < 1 || index >= collection_->vobs.size()) {
                ThrowError("The block plan's block runs past its VOBs.");
            }
            const VOBRecord& vobRecord = collection_->vobs[index];
            CVNode& vob = block.AppendVNode();
            if (block.BlockType() == CBlockNode::kAngles) {
                // Angle numbers count from 1 in block order; VOBs of other blocks keep 0.
                vob.SetAngleNumber(static_cast<uint8_t>(n + 1));
            }
            FillCells(vob, vobRecord);
            ref_ptr<CESPlan> plan =
                BuildESPlans(vobRecord.cells, vobs_->Line21(1) != 0, vobs_->Line21(2) != 0);
            plan->SetScriptEditor(volumePlan_.Editor());
            vob.SetAudioBound(CountAudioTracks(*plan));
            vob.SetESPlan(plan);
        }
        // The search covers every block already in the set. VOB IDs are not compared, so the new
        // block, which has none yet, can match.
        const CBlockNode* identical = nullptr;
        if (sharing) {
            for (const CBlockNode& stored : vobs_->Blocks()) {
                if (IdenticalBlocks(stored, block)) {
                    identical = &stored;
                    break;
                }
            }
        }
        if (identical != nullptr) {
            // Example: collection VOBs 3 and 4 match a stored block whose VOBs have IDs 1 and 2.
            // The map gets 1 and 2, and nextVOBID_ does not advance.
            for (const ref_ptr<CVNode>& vob : identical->VOBs()) {
                vobIDMap_.push_back(static_cast<uint16_t>(vob->ID()));
            }
            continue;
        }
        // IDs are set on the VOBs of the stored block. They are numbered consecutively in the
        // order blocks are first stored.
        CBlockNode& stored = vobs_->AppendBlock(block);
        for (const ref_ptr<CVNode>& vob : stored.VOBs()) {
            vob->SetID(nextVOBID_);
            vobIDMap_.push_back(nextVOBID_++);
        }
    }
}

void VobPlanner::FillCells(CVNode& vob, const VOBRecord& record) {
    // The running time restarts for each VOB, so cell start times are relative to their VOB.
    runningTime_ = 0;
    uint32_t id = 0;
    for (const CellPlan& plan : record.cells) {
        CCellNode& cell = vob.AppendCell();
        cell.SetStartTime(runningTime_);
        cell.SetPlayTime(plan.duration);
        cell.SetAngleCount(static_cast<uint8_t>(plan.angleCount));
        // Cell IDs count from 1 within the VOB.
        cell.SetID(++id);
        cell.SetCellValue(static_cast<uint32_t>(plan.cellFlags));
        runningTime_ += plan.duration;
    }
    // Only the first cell of a VOB is marked discontinuous.
    if (!vob.Cells().empty()) vob.Cells().front().SetDiscon(1);
    vob.SetPlayTime(runningTime_);
}

void VobPlanner::WriteCellReferences() {
    // Views are used one per program chain, in the order of units and their chains. Chains left
    // over once the views run out get no references.
    auto view = collection_->views.begin();
    for (LUNode& unit : nav_->LUs()) {
        for (PGCNode& node : unit.PGCs()) {
            if (view == collection_->views.end()) return;
            PGCEditor pgc;
            volumePlan_.Editor().FindPGC(node.Ref(), pgc);
            // The command table holds one cell command per entry point: every cell of an
            // entry (one per angle in an angle block) names the entry's slot.
            uint16_t commands = 0;
            // A new command slot is opened only when an entry name differs from the last numbered
            // one. Example: entries A, A, B with commands give 1, 1, 2, and A, B, A give 1, 2, 3.
            // Cells without commands leave the slot and the name unchanged.
            std::string numberedEntry;
            auto program = node.PGs().begin();
            for (const ProgramView& programView : view->programs) {
                // Program views beyond the chain's programs are skipped.
                if (program == node.PGs().end()) break;
                for (const CellPlacement& placement : programView.placements) {
                    EntryPointEditor entry;
                    pgc.GetEntryPointByKey(placement.name, entry);
                    PGCellRef& ref = program->AppendCellRef();
                    ref.SetName(entry.GetName());
                    ref.SetAccessRestricted(entry.GetAccessRestrictionFlag() ? 1 : 0);
                    ref.SetSeamless(entry.GetSeamlessFlag() ? 1 : 0);
                    ref.SetStillTime(static_cast<uint16_t>(entry.GetStillTime()));
                    if (entry.HasCellCommands()) {
                        if (entry.GetName() != numberedEntry) ++commands;
                        numberedEntry = entry.GetName();
                        ref.SetCellCommand(commands);
                    }
                    // A placement that names a VOB outside the map throws.
                    ref.SetCell(MappedVOBID(placement.vobID),
                                static_cast<uint32_t>(placement.cellID));
                }
                ++program;
            }
            ++view;
        }
    }
}

}  // namespace lumora
