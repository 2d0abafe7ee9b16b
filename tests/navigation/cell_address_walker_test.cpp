/*
 * Tests CellAddressWalker, which walks a block's VOBs, cells and VOBUs and reports each cell piece
 * through a callback as entry number, VOB id, cell id, first sector and last sector. AddVOB lays
 * VOBUs out back to back. Walk collects the pieces and also checks that CountCellPieces agrees
 * with the number of callbacks. Entry numbers continue from entriesSoFar + 1, which lets
 * StoreCellPiece refuse an entry past the end of the table.
 */
#include "navigation/cell_address_walker.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <vector>

#include "planning/block_node.h"
#include "planning/vob_node.h"
#include "records/c_adt.h"

namespace lumora {
namespace {

// Fields follow the callback's argument order, and the defaulted == lets whole piece lists be
// compared.
struct Piece {
    uint32_t entry, vob, cell, first, last;
    bool operator==(const Piece&) const = default;
};

// user must point to the std::vector<Piece> that Walk passes in.
void Collect(void* user, uint32_t entry, uint16_t vob, uint32_t cell, uint32_t first,
             uint32_t last) {
    static_cast<std::vector<Piece>*>(user)->push_back({entry, vob, cell, first, last});
}

// Appends a VOB whose VOBUs are given as (cell index from 0, unit number, packs), laid out
// one after another from sector start.
CVNode& AddVOB(CBlockNode& block, uint32_t id, uint32_t start,
               const std::vector<std::array<int, 3>>& vobus) {
    CVNode& vob = block.AppendVNode();
    vob.SetID(id);
    uint32_t sector = start;
    for (const auto& [cell_index, unit, packs] : vobus) {
        // Cells are appended until cell_index exists. AppendCell runs before CellCount is read, so
        // ids count from 1 (index + 1), as the expected pieces show.
        while (vob.CellCount() <= static_cast<uint32_t>(cell_index))
            vob.AppendCell().SetID(vob.CellCount());
        CVobuNode& vobu = vob.Cells()[cell_index].AppendVOBU();
        vobu.SetLBNumber(sector);
        vobu.SetPackCount(packs);
        vobu.SetILVUNum(static_cast<int16_t>(unit));
        sector += packs;
    }
    return vob;
}

std::vector<Piece> Walk(const CBlockNode& block, uint32_t entriesSoFar = 0) {
    CellAddressWalker walker(block, entriesSoFar);
    std::vector<Piece> pieces;
    walker.ForEachCellPiece(&Collect, &pieces);
    EXPECT_EQ(walker.CountCellPieces(), pieces.size());
    return pieces;
}

// VOB 1's cells cover sectors 0–14 (10 + 5), 15–21 and 22–24, and VOB 2 starts at 25. With three
// earlier entries, numbering starts at 4.
TEST(CellAddressWalker, ContiguousCellsAreWholePiecesNumberedAfterEarlierBlocks) {
    CBlockNode block;
    block.SetBlockType(CBlockNode::kContiguous);
    AddVOB(block, 1, 0, {{0, 0, 10}, {0, 0, 5}, {1, 0, 7}, {2, 0, 3}});
    AddVOB(block, 2, 25, {{0, 0, 4}, {1, 0, 6}});
    const std::vector<Piece> expected = {{4, 1, 1, 0, 14},
                                         {5, 1, 2, 15, 21},
                                         {6, 1, 3, 22, 24},
                                         {7, 2, 1, 25, 28},
                                         {8, 2, 2, 29, 34}};
    EXPECT_EQ(Walk(block, 3), expected);
}

// Each unit has two VOBUs of 2 and 3 packs, so unit u covers sectors 100 + 5u to 104 + 5u; units
// 0–4 are in cell 1 and units 5–9 in cell 2.
TEST(CellAddressWalker, AngleUnitsGiveOnePieceEach) {
    CBlockNode block;
    block.SetBlockType(CBlockNode::kAngles);
    std::vector<std::array<int, 3>> vobus;
    for (int unit = 0; unit < 10; ++unit) {
        vobus.push_back({unit / 5, unit, 2});
        vobus.push_back({unit / 5, unit, 3});
    }
    AddVOB(block, 1, 100, vobus);
    const std::vector<Piece> pieces = Walk(block);
    ASSERT_EQ(pieces.size(), 10u);
    for (uint32_t unit = 0; unit < 10; ++unit) {
        EXPECT_EQ(pieces[unit], (Piece{unit + 1, 1, unit / 5 + 1, 100 + 5 * unit, 104 + 5 * unit}))
            << "unit " << unit;
    }
}

TEST(CellAddressWalker, CellBoundaryInsideAUnitGivesAPiecePerCellWithTheUnitsRange) {
    CBlockNode block;
    block.SetBlockType(CBlockNode::kInterleaved);
    std::vector<std::array<int, 3>> vobus;
    for (int unit = 0; unit < 10; ++unit) {
        // Every VOBU is 2 packs, so unit 4 spans sectors 16–19. Its cell boundary falls at sector
        // 18, so both cells report 16–19, which gives 10 units + 1 = 11 pieces.
        vobus.push_back({unit <= 4 ? 0 : 1, unit, 2});
        // Unit 4's second VOBU already belongs to the second cell.
        vobus.push_back({unit < 4 ? 0 : 1, unit, 2});
    }
    AddVOB(block, 7, 0, vobus);
    const std::vector<Piece> pieces = Walk(block);
    ASSERT_EQ(pieces.size(), 11u);
    EXPECT_EQ(pieces[4], (Piece{5, 7, 1, 16, 19}));
    EXPECT_EQ(pieces[5], (Piece{6, 7, 2, 16, 19}));
    EXPECT_EQ(pieces[6], (Piece{7, 7, 2, 20, 23}));
}

TEST(CellAddressWalker, CellWithoutVOBUIsAnInternalErrorNamingVOBAndCell) {
    for (int32_t type : {CBlockNode::kContiguous, CBlockNode::kAngles}) {
        CBlockNode block;
        block.SetBlockType(type);
        CVNode& vob = AddVOB(block, 3, 0, {{0, 0, 4}});
        // A second cell, id 2, with no VOBU.
        vob.AppendCell().SetID(2);
        CellAddressWalker walker(block, 0);
        try {
            walker.CountCellPieces();
            ADD_FAILURE() << "no error for block type " << type;
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "Internal error: cell 2 of VOB 3 has no VOBU.");
        }
    }
}

TEST(CellAddressWalker, StoreCellPieceFillsTheTableAndRefusesAnEntryPastIt) {
    CBlockNode block;
    block.SetBlockType(CBlockNode::kContiguous);
    // VOB 2 from sector 8 gives cell 1 sectors 8–11 and cell 2 sectors 12–17.
    AddVOB(block, 2, 8, {{0, 0, 4}, {1, 0, 6}});
    C_ADT table;
    table.Attach();
    CellAddressWalker walker(block, 0);
    table.CPI.resize(walker.CountCellPieces());
    walker.ForEachCellPiece(&StoreCellPiece, &table);
    EXPECT_EQ(table.CPI[1].C_VOB_IDN.Get(), 2u);
    EXPECT_EQ(table.CPI[1].C_IDN.Get(), 2u);
    EXPECT_EQ(table.CPI[1].C_SA.Get(), 12u);
    EXPECT_EQ(table.CPI[1].C_EA.Get(), 17u);

    // With one earlier entry, the pieces become entries 2 and 3, but the table has only two rows.
    CellAddressWalker second(block, 1);
    EXPECT_THROW(second.ForEachCellPiece(&StoreCellPiece, &table), std::runtime_error);
}

}  // namespace
}  // namespace lumora
