/*
 * Fills the VOBU search indexes of a domain. For each cell of each VOB of each block, the VOBUs'
 * start and play times, video play times and navigation-pack block numbers become search facts,
 * and the cell's index tables are computed from them. Every slot is then written back to its VOBU
 * node.
 */
#include "mux/vobu_search_plan.h"

#include <vector>

#include "mux/vobu_search_info.h"
#include "planning/vob_node.h"
#include "planning/vobu_node.h"

namespace lumora {
namespace {

void ComputeCellSearchInfo(CCellNode& cell) {
    std::vector<VOBUSearchFacts> facts;
    facts.reserve(cell.VOBUs().size());
    for (const CVobuNode& vobu : cell.VOBUs()) {
        facts.push_back({vobu.StartTime(), vobu.PlayTime(), vobu.VidPlayTime(), vobu.LBNumber()});
    }
    // Throws for a cell of more than 32767 VOBUs, before any node of that cell is changed.
    const std::vector<SRIIndexTable> tables = ComputeVOBUSearchInfo(facts);
    size_t index = 0;
    for (CVobuNode& vobu : cell.VOBUs()) {
        for (uint8_t slot = 0; slot < kSearchSlots; ++slot) {
            const int16_t target = tables[index][slot];
            // The tables follow the VOBU order of the facts, so index pairs each table with its
            // node; -1 becomes kNoSRI.
            vobu.SetSRIIndex(slot, target < 0 ? CVobuNode::kNoSRI : static_cast<uint16_t>(target));
        }
        ++index;
    }
}

}  // namespace

void ComputeVOBUSearchInfo(VOBSNode& vobs) {
    for (CBlockNode& block : vobs.Blocks()) {
        for (const auto& vob : block.VOBs()) {
            for (CCellNode& cell : vob->Cells()) ComputeCellSearchInfo(cell);
        }
    }
}

}  // namespace lumora
