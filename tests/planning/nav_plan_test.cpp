/*
 * Builds navigation plans inside a DomainPlan whose single VOB holds cells of chosen play times
 * and angle counts. It checks how programs and chains total play times and cell counts, how chains
 * are found by reference or by cell, and how copies and dumps handle owner pointers and cell
 * lookups.
 */
#include "planning/nav_plan.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>

#include "planning/domain_plan.h"
#include "planning/vob_node.h"
#include "runtime/errors.h"

namespace lumora {
namespace {

// A domain whose one VOB holds cells of the given play times and angle counts.
class NavPlanTest : public ::testing::Test {
  protected:
    // The first call creates the block and VOB 1. Each cell takes the VOB's cell count after
    // appending as its identifier, so cells are numbered 1, 2, 3 in order across calls.
    void AddCells(std::initializer_list<std::pair<int64_t, uint8_t>> cells) {
        if (domain_.VOBS().Blocks().empty()) {
            domain_.VOBS().AppendBlock(CBlockNode()).AppendVNode().SetID(1);
        }
        CVNode& vob = *domain_.VOBS().Blocks()[0].VOBs()[0];
        for (const auto& [time, angles] : cells) {
            CCellNode& cell = vob.AppendCell();
            cell.SetID(vob.CellCount());
            cell.SetPlayTime(time);
            cell.SetAngleCount(angles);
        }
    }

    // A program referring to the cells of VOB 1 with the identifiers.
    static PGNode& AddProgram(PGCNode& chain, std::initializer_list<uint32_t> cells) {
        PGNode& program = chain.AppendPG();
        for (uint32_t id : cells) program.AppendCellRef().SetCell(1, id);
        return program;
    }

    const CCellNode& Cell(uint32_t id) { return domain_.VOBS().FindCell(1, id); }

    DomainPlan domain_;
    // Bound only after domain_ is built, since members are initialised in declaration order.
    NavNode& nav_ = domain_.NavPlan();
};

TEST_F(NavPlanTest, AngleGroupsCountOnceInPlayTimesAndFullyInCellCounts) {
    AddCells({{100, 1}, {40, 3}, {50, 3}, {60, 3}, {7, 1}});
    PGCNode& chain = nav_.AppendPGC();
    const PGNode& program = AddProgram(chain, {1, 2, 3, 4});
    // Cells 2 to 4 form one three-angle group, so only the first one's 40 adds to cell 1's 100,
    // giving 140, while the cell count takes all four. Cell 5 then raises the chain to 147.
    EXPECT_EQ(program.PlayTime(), 140);
    EXPECT_EQ(chain.CellCount(), 4u);
    AddProgram(chain, {5});
    EXPECT_EQ(chain.PlayTime(), 147);

    PGCNode& shorter = nav_.AppendPGC();
    AddProgram(shorter, {1, 2, 3});
    try {
        // Cells 2 and 3 open a three-angle group that only two references follow, and totalling
        // the play time refuses it.
        shorter.PlayTime();
        FAIL() << "a group of three with two references left was accepted";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Error while processing navigation information.");
    }
}

TEST_F(NavPlanTest, AnEmptyPlanOrUnitAnswersNothingAndAppendingMakesTheFirstUnit) {
    EXPECT_EQ(nav_.PGCCount(), 0u);
    EXPECT_EQ(nav_.LastTitleNum(), 0);
    EXPECT_EQ(nav_.FindPGC("a", false), nullptr);
    try {
        nav_.PGCNodes();
        FAIL() << "no error without a language unit";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "No LU's in nav, so no PGCNodes.");
    }
    nav_.AppendLU();
    EXPECT_EQ(nav_.LastTitleNum(), 0);

    // The chain joins the unit appended just before, so there is still one unit, and the last
    // title number follows the chain's 4.
    PGCNode& chain = nav_.AppendPGC();
    chain.SetTitleNum(4);
    EXPECT_EQ(nav_.LUs().size(), 1u);
    EXPECT_EQ(nav_.LastTitleNum(), 4);
    EXPECT_EQ(chain.Owner(), &nav_.LUs().front());
    const PGNode& program = chain.AppendPG();
    EXPECT_EQ(program.IsPtt(), 1);
    PGCellRef ref;
    EXPECT_EQ(ref.VobID(), 1u);
    EXPECT_EQ(ref.CellID(), 1u);
}

TEST_F(NavPlanTest, ReferencesMatchExactlyAndTheFirstMatchWins) {
    nav_.AppendLU().AppendPGC().SetRef("Menu");
    LUNode& second = nav_.AppendLU();
    second.AppendPGC().SetRef("Title");
    second.AppendPGC().SetRef("Title");
    // Matching is exact, and of the two chains sharing the reference, the first in unit order is
    // returned.
    EXPECT_EQ(nav_.FindPGC("Title", true), &second.PGCs().front());
    EXPECT_EQ(nav_.FindPGC("menu", false), nullptr);
    try {
        // With the second argument false a miss gives nullptr; with it true the miss throws, and a
        // reference differing only in case is a miss.
        nav_.FindPGC("menu", true);
        FAIL() << "a reference differing in case was found";
    } catch (const BR_X& error) {
        EXPECT_EQ(error.GetDomain(), kDomainOS);
        EXPECT_EQ(error.GetCode(), -1);
        EXPECT_EQ(std::string(error.what()),
                  "Error code: -1 (ERROR: PGC Reference 'menu' not found.\n)");
    }
}

TEST_F(NavPlanTest, FindsTheChainOfACellWithTheCellsStartTime) {
    AddCells({{100, 1}, {40, 2}, {50, 2}, {30, 1}});
    AddProgram(nav_.AppendPGC(), {1, 2, 3});
    PGCNode& second = nav_.AppendPGC();
    AddProgram(second, {1});
    AddProgram(second, {4});
    int64_t start = -1;
    EXPECT_EQ(nav_.FindPGCOfCell(Cell(3), start), &nav_.LUs()[0].PGCs()[0]);
    // Cell 3 is the second of the angle group that starts after cell 1, so its start is the
    // group's 100, not 140.
    EXPECT_EQ(start, 100);
    EXPECT_EQ(nav_.FindPGCOfCell(Cell(4), start), &second);
    EXPECT_EQ(start, 100);
    CCellNode stray;
    EXPECT_EQ(nav_.FindPGCOfCell(stray, start), nullptr);
    EXPECT_EQ(nav_.FindCellPGC(Cell(3), start), &nav_.LUs()[0].PGCs()[0]);
    EXPECT_EQ(NavNode().FindCellPGC(Cell(3), start), nullptr);
    // An empty plan finds nothing and resets start to 0.
    EXPECT_EQ(start, 0);
}

TEST_F(NavPlanTest, CopiesRepointOwnersAndDumpsResolveCells) {
    AddCells({{300, 1}, {600, 1}});
    nav_.AppendLU().SetLangCode(0x656E);
    PGCNode& chain = nav_.AppendLU().AppendPGC();
    chain.SetRef("pgc1");
    chain.SetTitleNum(1);
    PGNode& program = AddProgram(chain, {2});
    program.SetPGRef("ep1");

    // The copy keeps the domain as its owner but repoints each unit, chain and cell-reference
    // owner to its own copies.
    const NavNode copy(nav_);
    EXPECT_EQ(copy.Owner(), &domain_);
    ASSERT_EQ(copy.LUs().size(), 2u);
    EXPECT_EQ(copy.LUs()[1].Owner(), &copy);
    EXPECT_EQ(copy.LUs()[1].PGCs()[0].Owner(), &copy.LUs()[1]);
    const PGNode& copied = copy.LUs()[1].PGCs()[0].PGs()[0];
    EXPECT_EQ(copied.CellRefs()[0].PG().Owner(), &copy.LUs()[1].PGCs()[0]);

    std::ostringstream out;
    nav_.Dump(out);
    // Each nesting level indents two more spaces, and the language code set as 0x656E prints in
    // decimal.
    EXPECT_EQ(out.str(),
              "      ##LU\n"
              "      LangCode: 25966\n"
              "      ##LU\n"
              "      LangCode: 0\n"
              "        ##PGC\n"
              "        Ref:      pgc1\n"
              "        TitleNum: 1\n"
              "          ##PG\n"
              "          CellCount: 1\n"
              "          PGRef:     ep1\n"
              "          IsPtt:     1\n"
              "            VobID:   1\n"
              "             CellID: 2\n");
    // VOB 2 doesn't exist, so the dump throws when it resolves this reference to its cell.
    program.AppendCellRef().SetCell(2, 1);
    EXPECT_THROW(nav_.Dump(out), BR_X);
}

}  // namespace
}  // namespace lumora
