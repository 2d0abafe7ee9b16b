/*
 * Tests VOBSNode, a set of blocks that each own VOBs, which in turn own cells holding VOBUs. The
 * fixture builds a two-block set. The tests look cells up by a VOB identifier that runs across all
 * blocks, and sum counts over the tree. They also check that appends and copies keep each child's
 * owner pointing at its current parent, and they cover the Line21 switches and the text dump.
 */
#include "planning/vob_set.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>

#include "planning/vob_node.h"
#include "runtime/assertion.h"
#include "runtime/errors.h"

namespace lumora {
namespace {

// A set of two blocks holding 2 and 3 VOBs; VOB v has v cells of v packs each.
class VOBSetTest : public ::testing::Test {
  protected:
    // IDs run on from one block to the next: block 0 gets VOBs 1 and 2, and block 1 gets VOBs 3, 4
    // and 5. VOB 4 thus has cells 1 to 4, each with one VOBU of 4 packs.
    VOBSetTest() {
        uint32_t id = 0;
        for (int count : {2, 3}) {
            CBlockNode& block = set_.AppendBlock(CBlockNode());
            for (int i = 0; i < count; ++i) {
                CVNode& vob = block.AppendVNode();
                vob.SetID(++id);
                for (uint32_t c = 1; c <= id; ++c) {
                    CCellNode& cell = vob.AppendCell();
                    cell.SetID(c);
                    cell.AppendVOBU().SetPackCount(static_cast<int32_t>(id));
                }
            }
        }
    }

    // Passes only when FindCell throws BR_X with domain kDomainOS, code -1 and the given text
    // wrapped as "Error code: -1 (...)". Any other exception type escapes ExpectMiss and fails the
    // test.
    static void ExpectMiss(const VOBSNode& set, uint16_t vob, uint16_t cell, const char* text) {
        try {
            set.FindCell(vob, cell);
            ADD_FAILURE() << "found VOB " << vob << " cell " << cell;
        } catch (const BR_X& error) {
            EXPECT_EQ(error.GetDomain(), kDomainOS);
            EXPECT_EQ(error.GetCode(), -1);
            EXPECT_EQ(error.what(), "Error code: -1 (" + std::string(text) + ")");
        }
    }

    VOBSNode set_;
};

constexpr const char* kNoVOB = "Couldn't find specificed VOB in the BLOCK from FindCell.";
constexpr const char* kNoCell = "Couldn't find specificed CELL in the VOB from FindCell.";

TEST_F(VOBSetTest, FindsCellsBySetWideVOBIdentifiers) {
    // VOB 3 is the first VOB of the second block, so the lookup must carry the identifier across
    // block boundaries rather than index within one block.
    const CCellNode& cell = set_.FindCell(3, 2);
    EXPECT_EQ(cell.Owner(), set_.Blocks()[1].VOBs()[0].get());
    EXPECT_EQ(cell.ID(), 2u);
    EXPECT_EQ(set_.FindCell(5, 5).Owner()->ID(), 5u);
    // VOB 6 and VOB 0 lie outside 1 to 5, VOB 4 has only cells 1 to 4, and an empty set has no VOB
    // at all.
    ExpectMiss(set_, 6, 1, kNoVOB);
    ExpectMiss(set_, 0, 1, kNoVOB);
    ExpectMiss(set_, 4, 5, kNoCell);
    ExpectMiss(set_, 4, 0, kNoCell);
    ExpectMiss(VOBSNode(), 1, 1, kNoVOB);
}

TEST_F(VOBSetTest, CountsSumOverBlocksAndVOBs) {
    // With one VOBU per cell, VOBUs are 1+2+3+4+5 = 15. Packs are the sum of v times v, and block
    // 1 has 3+4+5 = 12 cells.
    EXPECT_EQ(set_.VOBCount(), 5u);
    EXPECT_EQ(set_.VOBUCount(), 15u);
    EXPECT_EQ(set_.PackCount(), 1u + 4 + 9 + 16 + 25);
    EXPECT_EQ(set_.Blocks()[1].CellCount(), 12u);
    EXPECT_FALSE(set_.IsEmpty());
    EXPECT_TRUE(VOBSNode().IsEmpty());
}

TEST_F(VOBSetTest, AppendsAndCopiesKeepOwnerLinksAndShareVOBs) {
    const CVNode* vob = set_.Blocks()[0].VOBs()[0].get();
    const CBlockNode* block = &set_.Blocks()[0];
    // Block 0's address must survive 50 appends, so growth never moves earlier blocks and their
    // VOBs keep a valid owner.
    for (int i = 0; i < 50; ++i) set_.AppendBlock(CBlockNode());
    EXPECT_EQ(&set_.Blocks()[0], block);
    EXPECT_EQ(vob->Owner(), block);
    EXPECT_EQ(set_.Blocks()[1].GetIterator(), 1u);
    // A block with no owning set has no index to report and throws.
    EXPECT_THROW(CBlockNode().GetIterator(), std::runtime_error);

    // The copy rebinds its blocks to itself but shares the VOB objects, so the shared VOB's owner
    // moves to the copy's block and two holders remain.
    const VOBSNode copy(set_);
    EXPECT_EQ(copy.Blocks()[0].Owner(), &copy);
    EXPECT_EQ(copy.Blocks()[0].VOBs()[0].get(), vob);
    EXPECT_EQ(vob->Owner(), &copy.Blocks()[0]);
    EXPECT_EQ(copy.Blocks()[0].VOBs()[0].use_count(), 2);
}

TEST(VOBSetLine21Test, FieldsAreSeparateAndOtherFieldsFailTheCheck) {
    VOBSNode set;
    // Field 2 is set to 1 while field 1 keeps 0; field 3 fails the assertion check.
    set.SetLine21(2, 1);
    EXPECT_EQ(set.Line21(1), 0);
    EXPECT_EQ(set.Line21(2), 1);
    EXPECT_THROW(set.SetLine21(3, 1), AssertionException);
}

TEST(VOBSetDumpTest, WritesEachBlock) {
    VOBSNode set;
    CBlockNode block;
    block.SetBlockType(3);
    set.AppendBlock(block);
    set.AppendBlock(block);
    std::ostringstream out;
    set.Dump(out);
    // Each block writes a ##BLOCK header and its type, both indented six spaces.
    EXPECT_EQ(out.str(), "      ##BLOCK\n      BlockType: 3\n      ##BLOCK\n      BlockType: 3\n");
}

}  // namespace
}  // namespace lumora
