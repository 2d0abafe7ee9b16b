// The block planner over small scripts: cells grouped into contiguous and angle blocks, the
// segments each cell takes from its streams (audio on its frame grid, seamless audio leads),
// program nodes, last-program cell flags and the errors of unplannable program chains.
#include "planning/block_planner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "block_script.h"
#include "planning/domain_nodes.h"
#include "planning/nav_plan.h"
#include "planning/planning_error.h"
#include "planning/script_checker.h"
#include "planning/vob_set.h"
#include "planning/volume_plan.h"
#include "script_text.h"

namespace lumora {
namespace {

using testing::Chain;
using testing::Entry;
using testing::Stream;
using testing::Track;

// A cell of 3.003 s: 180 NTSC fields.
constexpr int64_t kCell = 81081000;

// Runs the script checker over the parsed plan before the block planner, which plans the first
// title set's title domain into collection. Errors from either come out of this constructor.
struct Planned {
    explicit Planned(const std::string& text) : script(text), plan(script.Tree()) {
        AuthoringScriptChecker(plan, false).Run();
        DomainPlan& titles = plan.VTSNodes().front().TitleDomain();
        BlockPlanner().Run(script.Tree(), titles.NavPlan(), titles.VOBS(), collection,
                           ProgressRange());
    }

    // Flattens the first chain's cells; the pointers stay valid while this Planned lives and
    // collection is unchanged.
    std::vector<CellRecord*> Cells() {
        std::vector<CellRecord*> cells;
        for (PGCCellIterator it(collection.pgcs.front()); it.NotAtEnd(); it.Next()) {
            cells.push_back(&it.Current());
        }
        return cells;
    }

    testing::ScriptText script;
    CVolumePlan plan;
    BlockPlanCollection collection;
};

// One type-1 stream from 0 for 9.009 s, covering all three cells of ThreeCells.
std::string VideoTrack(int sequence = 1, const std::string& key = "trk1") {
    return Track(key, "VIDEO", sequence, {Stream(1, "0", "9.009")});
}

// Entry points at 0, 3.003 and 6.006 s split the 9.009 s chain into three cells of kCell ticks.
// bp1 and bp2 start programs and bp3 is a jump point, so bp2 and bp3 share the second program.
std::string ThreeCells(const std::string& secondSeamless, const std::string& thirdSeamless,
                       const std::vector<std::string>& tracks = {VideoTrack()}) {
    return testing::TitleScript(
        {"pgc1"},
        {Chain("pgc1", "T1", "9.009",
               {Entry("bp1", "PGENTRY", "0"),
                Entry("bp2", "PGENTRY", "3.003", "seamlessFlag = " + secondSeamless + ";"),
                Entry("bp3", "JUMPPT", "6.006", "seamlessFlag = " + thirdSeamless + ";")},
               tracks)});
}

std::vector<std::pair<int32_t, int32_t>> Placements(const CellRecord& cell) {
    std::vector<std::pair<int32_t, int32_t>> result;
    for (const CellPlacement& p : cell.placements) result.emplace_back(p.vobID, p.cellID);
    return result;
}

TEST(BlockPlannerTest, SeamlessCellsShareOneVOBAndABreakOpensTheNext) {
    Planned joined(ThreeCells("1", "1"));
    // With all three cells seamless, there is one VOB holding cells 1 to 3 in a single block.
    ASSERT_EQ(joined.collection.vobs.size(), 1u);
    EXPECT_EQ(joined.collection.vobs[0].cells.size(), 3u);
    ASSERT_EQ(joined.collection.blocks.size(), 1u);
    EXPECT_EQ(joined.collection.blocks.front().vobCount, 1);
    std::vector<CellRecord*> cells = joined.Cells();
    ASSERT_EQ(cells.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Placements(*cells[i]), (std::vector<std::pair<int32_t, int32_t>>{{1, i + 1}}));
        EXPECT_EQ(cells[i]->plan.duration, kCell);
    }
    // Only the cells of the last program of a title without a next chain carry the flags.
    EXPECT_EQ(cells[0]->plan.cellFlags, 0);
    EXPECT_EQ(cells[1]->plan.cellFlags, 0x80);
    EXPECT_EQ(cells[2]->plan.cellFlags, 0x80);
    // Cell 0 is followed by the seamless bp2; the last cell has nothing after it.
    EXPECT_TRUE(cells[0]->plan.nextSeamless);
    EXPECT_FALSE(cells[2]->plan.nextSeamless);

    const PGCNode& node = joined.plan.VTSNodes().front().TitleDomain().NavPlan().PGCNodes()[0];
    ASSERT_EQ(node.PGs().size(), 2u);
    EXPECT_EQ(node.PGs()[1].PGRef(), "bp2");
    ASSERT_EQ(joined.collection.views.size(), 1u);
    // The last program's view lists the placements of bp2 and bp3.
    EXPECT_EQ(joined.collection.views.front().programs.back().placements.size(), 2u);

    // Breaking seamlessness at bp3 starts a second VOB and a second block beginning at VOB 2,
    // where bp3 becomes cell 1.
    Planned broken(ThreeCells("1", "0"));
    ASSERT_EQ(broken.collection.vobs.size(), 2u);
    ASSERT_EQ(broken.collection.blocks.size(), 2u);
    EXPECT_EQ(broken.collection.blocks.back().firstVOB, 2);
    EXPECT_EQ(Placements(*broken.Cells()[2]), (std::vector<std::pair<int32_t, int32_t>>{{2, 1}}));
}

// The tracks of logical sequence 1 and 2 are the two angle videos; the title declares 3 angles.
TEST(BlockPlannerTest, TwoAngleVideosMakeAnAngleBlockPaddedToTheTitlesAngles) {
    const std::string script =
        testing::TitleScript({"pgc1"},
                             {Chain("pgc1", "T1", "3.003", {Entry("bp1", "PGENTRY", "0")},
                                    {Track("trk1", "VIDEO", 1, {Stream(1, "0", "3.003")}),
                                     Track("trk2", "VIDEO", 2, {Stream(1, "0", "3.003")})})},
                             3);
    Planned planned(script);
    ASSERT_EQ(planned.collection.blocks.size(), 1u);
    const BlockRecord& block = planned.collection.blocks.front();
    EXPECT_EQ(block.angle, 1);
    EXPECT_EQ(block.interleaved, 1);
    EXPECT_EQ(block.vobCount, 2);
    // Two VOBs fill three angle slots, so the list is padded by repeating VOB 1.
    EXPECT_EQ(Placements(*planned.Cells()[0]),
              (std::vector<std::pair<int32_t, int32_t>>{{1, 1}, {2, 1}, {1, 1}}));
    ASSERT_EQ(planned.collection.vobs.size(), 2u);
    const CellPlan& second = planned.collection.vobs[1].cells.front();
    EXPECT_EQ(second.angleCount, 3);
    ASSERT_EQ(second.segments.size(), 1u);
    // The second VOB's cell carries only the sequence-2 video.
    EXPECT_EQ(second.segments.begin()->first, (SegmentKey{1, 2, 3, 0}));
}

TEST(BlockPlannerTest, UnplannableChainsFailNamingTheChain) {
    struct Case {
        std::string script;
        std::string message;
    };
    // A 6.006 s chain split at bp2 into two cells of 3.003 s.
    const auto single = [](std::vector<std::string> tracks, int angles = 1) {
        return testing::TitleScript(
            {"pgc1"},
            {Chain("pgc1", "T1", "6.006",
                   {Entry("bp1", "PGENTRY", "0"), Entry("bp2", "JUMPPT", "3.003")}, tracks)},
            angles);
    };
    // The cases are audio with no video, a subpicture from 2.002 to 4.004 s across the 3.003 s
    // break, an audio stream of type 9, and two angle videos in a title with one angle.
    const Case cases[] = {
        {single({Track("trk1", "AUDIO", 1, {Stream(3, "0", "6.006")})}), "Found PG with no video."},
        {single({VideoTrack(), Track("trk2", "SUBPICTURE", 1, {Stream(5, "2.002", "2.002")})}),
         "Subpicture duration crosses cell break."},
        {single({VideoTrack(), Track("trk2", "AUDIO", 1, {Stream(9, "0", "3.003")})}),
         "cannot be planned"},
        {single({VideoTrack(1), VideoTrack(2, "trk2")}, 1), "angle video streams"},
    };
    for (const Case& c : cases) {
        try {
            Planned planned(c.script);
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const pgc_error& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
            EXPECT_EQ(error.Location().PGCID(), "pgc1");
        } catch (const std::exception& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
    // A subpicture ending exactly at the cell end stays inside it.
    Planned inside(
        single({VideoTrack(), Track("trk2", "SUBPICTURE", 1, {Stream(5, "1.001", "2.002")})}));
    // 1.001 + 2.002 = 3.003 s, the first cell's end, so the segment stays in cell 1.
    EXPECT_EQ(inside.Cells()[0]->plan.segments.count({5, 1, 3, 1}), 1u);
}

TEST(BlockPlannerTest, AudioKeepsWholeFramesAcrossCellsAndLeadsIntoSeamlessCells) {
    // An AC-3 stream whose first cell ends 100000 ticks into a frame (629000 ticks after 0).
    Planned framed(ThreeCells(
        "0", "0",
        {VideoTrack(), Track("trk2", "AUDIO", 1, {Stream(3, "0.023296296296", "9.009")})}));
    std::vector<CellRecord*> cells = framed.Cells();
    const StreamSegment& first = cells[0]->plan.segments.at({3, 1, 3, 0}).front();
    const StreamSegment& second = cells[1]->plan.segments.at({3, 1, 3, 0}).front();
    // 0.023296296296 s × 27 MHz = 629000 ticks, and kCell − 629000 is 93 frames of 864000 plus
    // 100000. So the first segment runs 764000 ticks into the next cell to finish the frame, and
    // the second segment starts there.
    EXPECT_EQ(first.cellOffset, 629000);
    EXPECT_EQ(first.duration, kCell - 629000 + 764000);
    EXPECT_EQ(second.cellOffset, 864000 - 100000);
    // The second segment's stream offset continues where the first ended.
    EXPECT_EQ(second.esOffset, first.duration);

    // PCM starting 36000 ticks in: cell 2 is seamless, so cell 1's audio ends 0.12 s early and
    // cell 2's begins 0.12 s before the cell.
    Planned seamless(ThreeCells(
        "1", "0",
        {VideoTrack(), Track("trk2", "AUDIO", 1, {Stream(2, "0.0013333333333", "9.009")})}));
    cells = seamless.Cells();
    const StreamSegment& early = cells[0]->plan.segments.at({2, 1, 3, 0}).front();
    const StreamSegment& lead = cells[1]->plan.segments.at({2, 1, 3, 0}).front();
    // 0.0013333333333 s is 36000 ticks and 0.12 s is 3240000 ticks at 27 MHz.
    EXPECT_EQ(early.duration, kCell - 3240000 - 36000);
    EXPECT_EQ(lead.cellOffset, -3240000);
}

}  // namespace
}  // namespace lumora
