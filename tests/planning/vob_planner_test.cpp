// The VOB planner after the script check and the block planner: blocks, VOBs and cells in the
// plan, identical blocks shared on one layer only, and the cell references of the chains.
#include "planning/vob_planner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "block_script.h"
#include "planning/block_node.h"
#include "planning/block_planner.h"
#include "planning/cell_node.h"
#include "planning/domain_nodes.h"
#include "planning/domain_vob_iterator.h"
#include "planning/nav_plan.h"
#include "planning/script_checker.h"
#include "planning/vob_node.h"
#include "planning/vob_set.h"
#include "planning/volume_plan.h"
#include "script_text.h"

namespace lumora {
namespace {

using testing::Chain;
using testing::Entry;
using testing::Stream;
using testing::Track;

// Play time of one entry 3.003 long in plan time; the three-cell VOB below plays three of these.
constexpr int64_t kCell = 81081000;

// Builds a plan from a script in a fixed order: the script check, then block planning of the first
// title set's title domain, then the VOB planner over those blocks.
struct Planned {
    // script is declared before plan, so its tree exists when plan is built from it; collection
    // stays empty until BlockPlanner fills it.
    explicit Planned(const std::string& text) : script(text), plan(script.Tree()) {
        AuthoringScriptChecker(plan, false).Run();
        DomainPlan& titles = plan.VTSNodes().front().TitleDomain();
        BlockPlanner().Run(script.Tree(), titles.NavPlan(), titles.VOBS(), collection,
                           ProgressRange());
        VobPlanner(plan).Run(collection, titles.VOBS(), titles.NavPlan());
    }
    // Both accessors reach into the first title set's title domain.
    VOBSNode& VOBS() { return plan.VTSNodes().front().TitleDomain().VOBS(); }
    PGCNode& Node(size_t index) {
        return plan.VTSNodes().front().TitleDomain().NavPlan().PGCNodes()[index];
    }

    testing::ScriptText script;
    CVolumePlan plan;
    BlockPlanCollection collection;
};

// A chain with one program entry at 0 and a single video stream lasting 3.003.
std::string OneCellChain(const std::string& key, const std::string& title) {
    return Chain(key, title, "3.003", {Entry("bp" + key, "PGENTRY", "0")},
                 {Track("trk1", "VIDEO", 1, {Stream(1, "0", "3.003")})});
}

TEST(VobPlannerTest, IdenticalBlocksAreSharedOnOneLayerOnly) {
    // Two chains made of the same single cell: on one layer they share one block and VOB, while on
    // two layers each chain gets its own.
    for (int layers : {1, 2}) {
        SCOPED_TRACE(layers);
        Planned planned(testing::TitleScript(
            {"p1", "p2"}, {OneCellChain("p1", "T1"), OneCellChain("p2", "T2")}, 1, layers));
        const uint32_t expected = layers == 1 ? 1u : 2u;
        EXPECT_EQ(planned.VOBS().Blocks().size(), expected);
        EXPECT_EQ(planned.VOBS().VOBCount(), expected);
        // The second chain's reference points at VOB 1 when the block is shared and at VOB 2
        // otherwise, and keeps its entry's name.
        const PGCellRef& second = planned.Node(1).PGs()[0].CellRefs()[0];
        EXPECT_EQ(second.VobID(), expected);
        EXPECT_EQ(second.CellID(), 1u);
        EXPECT_EQ(second.Name(), "bpp2");
    }
}

TEST(VobPlannerTest, CellsOfAVOBRunOnAndReferencesCarryTheEntryPoints) {
    const std::string cmd = "CellCommand = [ cmd1 = { } ];";
    // Entries at 0, 3.003 and 6.006 in a 9.009 chain; the first has one cell command, and the last
    // has two plus still and restriction settings.
    Planned planned(testing::TitleScript(
        {"p1"}, {Chain("p1", "T1", "9.009",
                       {Entry("bp1", "PGENTRY", "0", cmd),
                        Entry("bp2", "JUMPPT", "3.003", "seamlessFlag = 1;"),
                        Entry("bp3", "JUMPPT", "6.006",
                              "seamlessFlag = 1; stillTime = 255; accessRestrictionFlag = 1; "
                              "CellCommand = [ cmd1 = { }, cmd2 = { } ];")},
                       {Track("trk1", "VIDEO", 1, {Stream(1, "0", "9.009")})})}));
    ASSERT_EQ(planned.VOBS().Blocks().size(), 1u);
    const CBlockNode& block = planned.VOBS().Blocks().front();
    EXPECT_EQ(block.BlockType(), CBlockNode::kContiguous);
    EXPECT_EQ(block.IsSeamless(), 0);
    const CVNode& vob = *block.VOBs().front();
    EXPECT_EQ(vob.ID(), 1u);
    EXPECT_EQ(vob.PlayTime(), 3 * kCell);
    EXPECT_EQ(vob.AngleNumber(), 0);
    ASSERT_NE(vob.ESPlan(), nullptr);
    EXPECT_EQ(vob.ESPlan()->TrackCount(), 1u);
    ASSERT_EQ(vob.CellCount(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(vob.Cells()[i].ID(), i + 1);
        EXPECT_EQ(vob.Cells()[i].StartTime(), i * kCell);
        // Only the VOB's first cell is marked discontinuous.
        EXPECT_EQ(vob.Cells()[i].Discon(), i == 0 ? 1 : 0);
        EXPECT_EQ(vob.Cells()[i].CellValue(), 0x80u);
    }
    const auto& refs = planned.Node(0).PGs()[0].CellRefs();
    ASSERT_EQ(refs.size(), 3u);
    // Each reference counts the cell commands of its entry: 1, 0 and 2.
    EXPECT_EQ(refs[0].CellCommand(), 1);
    EXPECT_EQ(refs[1].CellCommand(), 0);
    EXPECT_EQ(refs[1].Seamless(), 1);
    EXPECT_EQ(refs[2].CellCommand(), 2);
    EXPECT_EQ(refs[2].StillTime(), 255);
    EXPECT_EQ(refs[2].AccessRestricted(), 1);
    EXPECT_EQ(refs[2].CellID(), 3u);
}

TEST(VobPlannerTest, AngleVOBsAreNumberedAndEachAngleGetsACellReference) {
    const std::string cmd = "CellCommand = [ cmd1 = { } ];";
    // The second video track covers only the first 3.003, so the first cell gets two angle VOBs
    // and the second cell stands alone.
    Planned planned(
        testing::TitleScript({"p1"},
                             {Chain("p1", "T1", "6.006",
                                    {Entry("bp1", "PGENTRY", "0", cmd),
                                     Entry("bp2", "JUMPPT", "3.003", "seamlessFlag = 1; " + cmd)},
                                    {Track("trk1", "VIDEO", 1, {Stream(1, "0", "6.006")}),
                                     Track("trk2", "VIDEO", 2, {Stream(1, "0", "3.003")})})},
                             2));
    ASSERT_EQ(planned.VOBS().Blocks().size(), 2u);
    const CBlockNode& angles = planned.VOBS().Blocks()[0];
    EXPECT_EQ(angles.BlockType(), CBlockNode::kAngles);
    ASSERT_EQ(angles.VOBCount(), 2u);
    EXPECT_EQ(angles.VOBs()[0]->AngleNumber(), 1);
    EXPECT_EQ(angles.VOBs()[1]->AngleNumber(), 2);
    EXPECT_EQ(planned.VOBS().Blocks()[1].VOBs()[0]->AngleNumber(), 0);
    // A seamless cell with another number of videos still opens a block of its own.
    EXPECT_EQ(planned.VOBS().Blocks()[1].IsSeamless(), 1);
    // VOB IDs run on across blocks: the two angle VOBs are 1 and 2, and the next VOB is 3.
    EXPECT_EQ(planned.VOBS().Blocks()[1].VOBs()[0]->ID(), 3u);
    const auto& refs = planned.Node(0).PGs()[0].CellRefs();
    ASSERT_EQ(refs.size(), 3u);
    EXPECT_EQ(refs[0].VobID(), 1u);
    EXPECT_EQ(refs[1].VobID(), 2u);
    EXPECT_EQ(refs[2].VobID(), 3u);
    // Both angles' cells play the first entry's command; the next entry's is the second.
    EXPECT_EQ(refs[0].CellCommand(), 1);
    EXPECT_EQ(refs[1].CellCommand(), 1);
    EXPECT_EQ(refs[2].CellCommand(), 2);
}

TEST(DomainVOBIteratorTest, WalksManagerMenusThenEachTitleSetsMenusAndTitles) {
    testing::ScriptText script("DVDTitle = { }");
    CVolumePlan empty(script.Tree());
    // A plan with no title sets or blocks starts the walk already at its end.
    EXPECT_TRUE(DomainVOBIterator(empty).AtEnd());

    CVolumePlan plan(script.Tree());
    std::vector<const CVNode*> expected;
    // Blocks are appended in the order the walk should visit them. That order is the manager
    // menus, then the first title set's two title blocks, then the second title set's menus; the
    // third title set stays empty and adds nothing.
    const auto addBlock = [&](DomainPlan& domain, int vobs) {
        CBlockNode& block = domain.VOBS().AppendBlock(CBlockNode());
        for (int i = 0; i < vobs; ++i) expected.push_back(&block.AppendVNode());
    };
    CVTSNode& first = plan.AppendVTS();
    CVTSNode& second = plan.AppendVTS();
    plan.AppendVTS();
    addBlock(plan.VMGNode().MenuDomain(), 1);
    addBlock(first.TitleDomain(), 2);
    addBlock(first.TitleDomain(), 1);
    addBlock(second.MenuDomain(), 1);

    std::vector<const CVNode*> walked;
    for (DomainVOBIterator it(plan); !it.AtEnd(); it.NextVOB())
        walked.push_back(it.CurrentVOBNode());
    EXPECT_EQ(walked, expected);

    DomainVOBIterator titles(plan);
    // Reset to kVTSTitles with 1 lands on the first VOB of the first title set's titles and on
    // that domain's first block.
    titles.Reset(DomainVOBIterator::kVTSTitles, 1);
    EXPECT_EQ(titles.CurrentVOBNode(), expected[1]);
    EXPECT_EQ(titles.CurrentBlock(), &first.TitleDomain().VOBS().Blocks()[0]);
}

}  // namespace
}  // namespace lumora
