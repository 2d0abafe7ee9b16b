/*
 * Drives the main UI singleton through the analysing, planning and writing stages with the
 * planning stage counts installed, and compares the program chain, planning, navigation and
 * writing unit counts it reports with plans built by hand. The fixture installs the counts and a
 * recording feedback before each test and resets the singleton afterwards, so no state carries
 * over between tests.
 */
#include "planning/stage_counts.h"

#include <gtest/gtest.h>

#include "../build/recording_feedback.h"
#include "accessors/lumora_accessor.h"
#include "accessors/pgc_accessor.h"
#include "planning/vob_node.h"
#include "planning/volume_plan.h"
#include "tree/avtree.h"

namespace lumora {
namespace {

// The stage object with the plan's counts installed, put back to zero afterwards.
class StageCountsTest : public ::testing::Test {
  protected:
    StageCountsTest() {
        ui_.SetCounts(&PlanningStageCounts());
        ui_.SetFeedback(&feedback_);
    }
    // The singleton still holds the address of feedback_, which dies with the fixture, so Reset
    // runs after every test.
    ~StageCountsTest() override { ui_.Reset(); }

    // Appends a block with one VOB, one cell and one VOBU carrying the given pack count to the
    // domain's VOB set.
    static void AddPacks(DomainPlan& domain, int32_t packs) {
        CVNode& vob = domain.VOBS().AppendBlock(CBlockNode()).AppendVNode();
        vob.AppendCell().AppendVOBU().SetPackCount(packs);
    }

    testing::RecordingFeedback feedback_;
    CMainUI& ui_ = CMainUI::Instance();
};

TEST_F(StageCountsTest, StagesCountTheScriptsChainsAndThePlansUnits) {
    struct Case {
        int chains;         // program chains of the script
        int vmgMenuPacks;   // -1: no VOB in the video-manager menus
        int titleSets;      // each with 10 title packs
        int setsWithMenus;  // the first n title sets have a menu program chain
        uint32_t planningUnits;
        uint32_t writingUnits;
    };
    // The expected values fit planning units = title sets + title sets with a menu chain + 1 when
    // the VMG menus have a VOB (3 + 3 + 1 = 7), and writing units = VMG menu packs + 10 per title
    // set (5 + 2 * 10 = 25).
    for (const Case& c : {Case{0, -1, 0, 0, 0, 0}, Case{1, -1, 1, 0, 1, 10},
                          Case{3, 5, 2, 1, 4, 25}, Case{2, 0, 3, 3, 7, 30}}) {
        SCOPED_TRACE(c.chains);
        AVTreeNodeRef script(new AVTree("DVDTitle"));
        CLumoraAccessor accessor(script.AsTree());
        accessor.InitDefaultScript();
        for (int i = 0; i < c.chains; ++i) accessor.AddPGC();
        CVolumePlan plan(script.AsTree());
        if (c.vmgMenuPacks >= 0) AddPacks(plan.VMGNode().MenuDomain(), c.vmgMenuPacks);
        for (int i = 0; i < c.titleSets; ++i) {
            CVTSNode& set = plan.AppendVTS();
            AddPacks(set.TitleDomain(), 10);
            AddPacks(set.MenuDomain(), 100);  // menu packs are not written in stage 17's count
            if (i < c.setsWithMenus) set.MenuDomain().NavPlan().AppendPGC();
        }

        ui_.HandleStage(kStageAnalysingScript, script.AsTree(), nullptr);
        EXPECT_EQ(ui_.GetScriptPGCCount(), accessor.GetPGCCount());
        EXPECT_EQ(ui_.GetScriptPGCCount(), c.chains);
        ui_.HandleStage(kStagePlanning, script.AsTree(), &plan);
        EXPECT_EQ(ui_.GetPlanningUnits(), c.planningUnits);
        // One navigation unit for the video manager plus one per title set.
        EXPECT_EQ(ui_.GetNavigationUnits(), 1u + c.titleSets);
        ui_.HandleStage(kStageWriting, script.AsTree(), &plan);
        EXPECT_EQ(ui_.GetWritingUnits(), c.writingUnits);
        // GetUnits reports the writing stage's units as a float.
        EXPECT_EQ(ui_.GetUnits(), static_cast<float>(c.writingUnits));
    }
}

// Each count accepts a null script or plan and returns zero.
TEST_F(StageCountsTest, NullScriptAndPlanCountZero) {
    const CStageCounts& counts = PlanningStageCounts();
    EXPECT_EQ(counts.GetPGCCount(nullptr), 0);
    EXPECT_EQ(counts.GetPlanningUnits(nullptr), 0u);
    EXPECT_EQ(counts.GetNavigationUnits(nullptr), 0u);
    EXPECT_EQ(counts.GetWritingUnits(nullptr), 0u);
}

}  // namespace
}  // namespace lumora
