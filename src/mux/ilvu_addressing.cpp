/*
 * Fills the addressing fields of a VOB set's navigation data. NumberPacks gives each navigation
 * entry its pack position in the title and the number of packs up to the next navigation pack.
 * AddressInterleavedUnits marks unit starts and ends and, in interleaved blocks, sets next-unit
 * and angle-unit offsets by walking all VOBs backward one unit per round. RebaseVOBTimes shifts
 * each VOB's start times back by its first navigation pack's SCR.
 */
#include "mux/ilvu_addressing.h"

#include <vector>

#include "mux/pack_list_map.h"
#include "planning/vob_node.h"
#include "planning/vobu_node.h"
#include "runtime/errors.h"

namespace lumora {
namespace {

std::vector<CVobuNode*> VOBUsOf(CVNode& vob) {
    std::vector<CVobuNode*> vobus;
    for (CCellNode& cell : vob.Cells()) {
        for (CVobuNode& vobu : cell.VOBUs()) vobus.push_back(&vobu);
    }
    return vobus;
}

// The navigation pack stores unit sizes in 16 bits; a larger unit cannot be described.
uint16_t UnitSizeField(uint32_t packs) {
    if (packs > 0xFFFF)
        ThrowError("Interleaved unit exceeds the 65535-sector limit of the next-unit size field.");
    return static_cast<uint16_t>(packs);
}

// The walk of one VOB of an interleaved block, from its last VOBU back to its first.
struct BackwardWalk {
    std::vector<CVobuNode*> vobus;
    size_t remaining = 0;  // VOBUs not visited yet
    // -1 matches no cell, so the first unit visited, the VOB's last, always counts as a cell
    // change.
    int64_t lastCell = -1;
    // unitSize is the unit visited this round; followingSize is the same VOB's unit from the round
    // before, which follows it in the file.
    uint32_t unitSize = 0;
    uint32_t followingSize = 0;
};

// Visits the VOBUs of one unit of walk v, last to first, and sets their addresses.
void AddressUnit(std::vector<BackwardWalk>& walks, size_t v, bool last_units, bool angles) {
    BackwardWalk& walk = walks[v];
    const size_t n = walks.size();
    // Reset first, so a finished walk counts as a zero-size unit in the sums of the other VOBs.
    walk.unitSize = 0;
    if (walk.remaining == 0) return;
    const int16_t unit = walk.vobus[walk.remaining - 1]->ILVUNum();
    bool cell_changed = false;
    bool last_in_unit = true;
    std::vector<uint32_t> address(n, kNoAngleUnit);
    CVobuNode* earliest = nullptr;
    while (walk.remaining > 0 && walk.vobus[walk.remaining - 1]->ILVUNum() == unit) {
        CVobuNode& vobu = *walk.vobus[--walk.remaining];
        earliest = &vobu;
        if (static_cast<int64_t>(vobu.CellID()) != walk.lastCell) {
            cell_changed = true;
            walk.lastCell = vobu.CellID();
        }
        walk.unitSize += static_cast<uint32_t>(vobu.PackCount());
        if (last_units) {
            vobu.SetNextUnitStart(kNoNextUnit);
            vobu.SetNextUnitSize(kNoNextUnitSize);
        } else {
            // Offsets count from this VOBU, since unitSize so far runs from it to the unit's end.
            // Walks after v were already visited this round. Units of 100 and 80 followed by 120
            // and 90: VOB 0 gets 180 and 300, and VOB 1 gets 80 and 200.
            address[0] = walk.unitSize;
            for (size_t w = v + 1; w < n; ++w) address[0] += walks[w].unitSize;
            for (size_t i = 1; i < n; ++i) address[i] = address[i - 1] + walks[i - 1].followingSize;
            vobu.SetNextUnitStart(address[v]);
            vobu.SetNextUnitSize(UnitSizeField(walk.followingSize));
        }
        vobu.SetUnitEndAddress(walk.unitSize - 1);
        vobu.SetUnitEnd(last_in_unit ? 1 : 0);
        if (angles) {
            for (uint32_t j = 0; j < n && j < CVobuNode::kAngleCount; ++j) {
                // Once the backward walk meets a cell change in this unit, that VOBU and every
                // earlier one in the unit get no angle addresses.
                vobu.SetAngleUnitStart(j, cell_changed ? kNoAngleUnit : address[j]);
                vobu.SetAngleUnitSize(j, cell_changed ? 0 : UnitSizeField(walks[j].followingSize));
            }
        }
        last_in_unit = false;
    }
    earliest->SetUnitStart(1);
}

}  // namespace

void NumberPacks(TitlePackIterator& packs, const ProgressRange& progress) {
    uint32_t count = 0;
    ProgramStreamEntry* current = nullptr;
    for (uint32_t position = 0; !packs.AtEnd(); ++position, packs.Next()) {
        if (position % kNumberingProgressStep == 0) {
            progress.Map(static_cast<double>(position) / packs.Total());
        }
        const Pack& pack = packs.CurrentPack();
        // A navigation pack restarts the count at itself, and each later pack rewrites the raised
        // count into the current entry. Packs before the first navigation pack are counted
        // nowhere.
        if (pack.Key().kind == AUList::StreamType::kNAV) {
            current = pack.Entry();
            if (current != nullptr) current->SetLBNumber(position);
            count = 1;
        } else {
            ++count;
        }
        if (current != nullptr) current->SetPackCount(static_cast<int32_t>(count));
    }
}

void AddressInterleavedUnits(VOBSNode& set) {
    for (CBlockNode& block : set.Blocks()) {
        if (block.BlockType() == CBlockNode::kContiguous) {
            MarkContiguousUnit(block);
        } else {
            AddressInterleavedBlock(block);
        }
    }
}

void MarkContiguousUnit(CBlockNode& block) {
    if (block.VOBs().empty()) return;
    std::vector<CVobuNode*> vobus = VOBUsOf(*block.VOBs().front());
    // Only the first VOB is read, and only when its last VOBU has unit number 1. The start is the
    // first of the trailing nonzero-numbered VOBUs, so numbers 0,0,1,1 start at the third.
    if (vobus.empty() || vobus.back()->ILVUNum() != 1) return;
    vobus.back()->SetUnitEnd(1);
    size_t first = vobus.size() - 1;
    while (first > 0 && vobus[first - 1]->ILVUNum() != 0) --first;
    vobus[first]->SetUnitStart(1);
}

void AddressInterleavedBlock(CBlockNode& block) {
    std::vector<BackwardWalk> walks;
    for (const ref_ptr<CVNode>& vob : block.VOBs()) {
        BackwardWalk walk;
        walk.vobus = VOBUsOf(*vob);
        walk.remaining = walk.vobus.size();
        walks.push_back(std::move(walk));
    }
    const bool angles = block.BlockType() == CBlockNode::kAngles;
    auto unvisited = [&walks] {
        for (const BackwardWalk& walk : walks) {
            if (walk.remaining > 0) return true;
        }
        return false;
    };
    // The first round addresses each VOB's last unit, with no next unit, and each round saves its
    // sizes as the following sizes for the next, earlier one.
    for (bool last_units = true; unvisited(); last_units = false) {
        for (size_t v = walks.size(); v-- > 0;) AddressUnit(walks, v, last_units, angles);
        for (BackwardWalk& walk : walks) walk.followingSize = walk.unitSize;
    }
}

void RebaseVOBTimes(VOBSNode& set) {
    for (CBlockNode& block : set.Blocks()) {
        for (const ref_ptr<CVNode>& ref : block.VOBs()) {
            CVNode& vob = *ref;
            PackList* nav = FindPackList(vob.PackLists(), {AUList::StreamType::kNAV, 0});
            if (nav == nullptr || nav->PackCount() == 0) {
                ThrowError("Internal error: no NAV PACKs in VOB.");
            }
            // A shift rather than an absolute start, so that a second rebase changes nothing.
            const int64_t shift = -nav->SCR(0);
            for (auto& [key, list] : vob.AULists()) list->SetStartTime(list->StartTime() + shift);
            vob.SetStartTime(vob.StartTime() + shift);
        }
    }
}

}  // namespace lumora
