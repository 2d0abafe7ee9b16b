/*
 * Builds the cell address table of a VOB set, one block at a time. Each block is walked twice by
 * the same code: once with no callback, to count its pieces, and once to store them.
 * FillCellAddressTable grows the table by that count before the second walk, so every entry number
 * lands in a slot that already exists. Contiguous blocks give one piece per cell, spanning its
 * packs. Interleaved and angle blocks give one piece per cell for each interleaved unit that
 * touches it.
 */
#include "navigation/cell_address_walker.h"

#include <string>

#include "planning/block_node.h"
#include "planning/vob_node.h"
#include "planning/vob_set.h"
#include "records/c_adt.h"
#include "runtime/errors.h"

namespace lumora {
namespace {

// WalkInterleaved indexes each cell's VOBU list without a bounds check, so every cell is checked
// here before any indexing.
void RequireVOBUs(const CVNode& vob, const CCellNode& cell) {
    if (cell.VOBUs().empty())
        ThrowError("Internal error: cell " + std::to_string(cell.ID()) + " of VOB " +
                   std::to_string(vob.ID()) + " has no VOBU.");
}

// The VOBU's sectors run inclusively, so a VOBU at sector 100 with 5 packs ends at 104.
uint32_t LastSector(const CVobuNode& vobu) {
    return vobu.LBNumber() + static_cast<uint32_t>(vobu.PackCount()) - 1;
}

bool IsInterleaved(const CBlockNode& block) {
    return block.BlockType() == CBlockNode::kInterleaved ||
           block.BlockType() == CBlockNode::kAngles;
}

// The counter is held by reference and advances even when the callback is null, which is how a
// count-only walk counts.
struct Emitter {
    CellPieceCallback callback;
    void* user;
    uint32_t& entry;

    void operator()(const CVNode& vob, const CCellNode& cell, uint32_t first, uint32_t last) {
        if (callback != nullptr)
            callback(user, entry, static_cast<uint16_t>(vob.ID()), cell.ID(), first, last);
        ++entry;
    }
};

void WalkContiguous(const CVNode& vob, Emitter& emit) {
    for (const CCellNode& cell : vob.Cells()) {
        RequireVOBUs(vob, cell);
        // The range is inclusive: a cell at sector 200 with 10 packs gives 200 to 209.
        emit(vob, cell, cell.FirstLBN(), cell.FirstLBN() + cell.PackCount() - 1);
    }
}

// One group per interleaved unit: the VOBUs that follow each other with the same unit
// number, across cell boundaries. Each cell the group touches gets an entry with the unit's
// full range.
void WalkInterleaved(const CVNode& vob, Emitter& emit) {
    const auto& cells = vob.Cells();
    for (const CCellNode& cell : cells) RequireVOBUs(vob, cell);
    // A cursor over all VOBUs of the VOB in order, crossing cell boundaries; each group begins
    // where the last one broke off.
    size_t cell = 0;
    size_t vobu = 0;
    while (cell < cells.size()) {
        const CVobuNode& head = cells[cell].VOBUs()[vobu];
        const size_t first_cell = cell;
        const CVobuNode* tail = &head;
        size_t tail_cell = cell;
        // The cursor steps to the next VOBU, or to the first VOBU of the next cell. It stops at
        // the end of the VOB or at a new unit number, and then points at the next group's head.
        // For example, cells A with units [1,1,2] and B with units [2,3] give three groups: unit 1
        // yields A; unit 2 yields A and B, both spanning A's third VOBU to the end of B's first;
        // unit 3 yields B.
        for (;;) {
            size_t next_cell = cell;
            size_t next_vobu = vobu + 1;
            if (next_vobu == cells[cell].VOBUs().size()) {
                ++next_cell;
                next_vobu = 0;
            }
            cell = next_cell;
            vobu = next_vobu;
            if (cell == cells.size()) break;
            const CVobuNode& candidate = cells[cell].VOBUs()[vobu];
            if (candidate.ILVUNum() != head.ILVUNum()) break;
            tail = &candidate;
            tail_cell = cell;
        }
        for (size_t c = first_cell; c <= tail_cell; ++c)
            emit(vob, cells[c], head.LBNumber(), LastSector(*tail));
    }
}

}  // namespace

// Entry numbers start at 1, so the first entry of this block follows the entriesSoFar already
// stored.
CellAddressWalker::CellAddressWalker(const CBlockNode& block, uint32_t entriesSoFar)
    : block_(&block), next_entry_(entriesSoFar + 1) {}

uint32_t CellAddressWalker::CountCellPieces() const {
    uint32_t entry = 0;
    // A null callback makes the walk count only, starting from 0.
    Walk(nullptr, nullptr, entry);
    return entry;
}

void CellAddressWalker::ForEachCellPiece(CellPieceCallback callback, void* user) {
    // next_entry_ advances as entries are stored, so numbering continues across calls.
    Walk(callback, user, next_entry_);
}

void CellAddressWalker::Walk(CellPieceCallback callback, void* user, uint32_t& entry) const {
    Emitter emit{callback, user, entry};
    // Every VOB of the block is walked the same way, chosen once from the block type.
    const bool interleaved = IsInterleaved(*block_);
    for (const ref_ptr<CVNode>& vob : block_->VOBs()) {
        if (interleaved)
            WalkInterleaved(*vob, emit);
        else
            WalkContiguous(*vob, emit);
    }
}

void StoreCellPiece(void* user, uint32_t entry, uint16_t vob, uint32_t cell, uint32_t first,
                    uint32_t last) {
    C_ADT& table = *static_cast<C_ADT*>(user);
    // Entry numbers are 1-based, so entry 0 and any entry above the size have no slot.
    if (entry == 0 || entry > table.CPI.size())
        ThrowError("Internal error: cell address entry " + std::to_string(entry) +
                   " is past the table of " + std::to_string(table.CPI.size()) + " entries.");
    CPI& piece = table.CPI[entry - 1];
    // The slot is bound to the table and cleared, so only the four fields below carry values.
    piece.Attach(nullptr, &table);
    piece.Clear();
    piece.C_VOB_IDN.Set(vob);
    piece.C_IDN.Set(cell);
    piece.C_SA.Set(first);
    piece.C_EA.Set(last);
}

void FillCellAddressTable(C_ADT& table, const VOBSNode& vobs) {
    table.C_ADTI.VOB_Ns.SetChecked(vobs.VOBCount(), "VOBs of a domain");
    table.CPI.clear();
    for (const CBlockNode& block : vobs.Blocks()) {
        // The size is taken before growing, so the walker numbers this block's entries from the
        // previous size plus one.
        const auto entriesSoFar = static_cast<uint32_t>(table.CPI.size());
        CellAddressWalker walker(block, entriesSoFar);
        // The table must be sized before the fill, or StoreCellPiece's bound check refuses the
        // block's entries.
        table.CPI.resize(entriesSoFar + walker.CountCellPieces());
        walker.ForEachCellPiece(StoreCellPiece, &table);
    }
}

}  // namespace lumora
