// Walks one planned block of a VOB set and yields its cell address entries in table order.
#pragma once

#include <cstdint>

namespace lumora {

class CBlockNode;
class C_ADT;
class VOBSNode;

/// Receives one cell piece: entry number (from 1), VOB identifier, cell identifier and the
/// piece's first and last sector relative to the start of the VOB set.
using CellPieceCallback = void (*)(void* user, uint32_t entry, uint16_t vob, uint32_t cell,
                                   uint32_t first, uint32_t last);

/// Produces the cell pieces of one block: a whole cell per piece in a contiguous block, one
/// piece per cell and interleaved unit in an interleaved block. A cell without VOBUs is an
/// internal error naming its VOB and cell.
class CellAddressWalker {
  public:
    /// Walks the block; its entries are numbered after the entriesSoFar already in the table.
    CellAddressWalker(const CBlockNode& block, uint32_t entriesSoFar);

    /// The number of entries the block yields (counted by the same walk that fills them).
    uint32_t CountCellPieces() const;
    /// Calls the callback once per entry, in table order, numbering from entriesSoFar + 1.
    void ForEachCellPiece(CellPieceCallback callback, void* user);

  private:
    void Walk(CellPieceCallback callback, void* user, uint32_t& entry) const;

    const CBlockNode* block_;
    uint32_t next_entry_;
};

/// A callback for CellAddressWalker that stores the piece in entry (entry - 1) of the C_ADT
/// passed as user, whose entries the caller has sized from the count; an entry past the
/// table is an internal error.
void StoreCellPiece(void* user, uint32_t entry, uint16_t vob, uint32_t cell, uint32_t first,
                    uint32_t last);

/// Fills a cleared cell address table from a VOB set: its VOB count and, block by block, one
/// entry per cell piece, numbered on from the blocks before.
void FillCellAddressTable(C_ADT& table, const VOBSNode& vobs);

}  // namespace lumora
