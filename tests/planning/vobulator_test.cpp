/*
 * Tests CVobulator, which walks the domains of a volume plan, reports stages to a UI and hands
 * each domain to the registered mux services. A fake mux service records calls and can give one
 * chosen domain a VOBU of a set pack count. The tests check the reported stage order and the
 * per-domain size limits. They also check how an audio zone, given inline in the script or through
 * a file, reaches the zone planner.
 */
#include "planning/vobulator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "build/main_ui.h"
#include "planning/domain_nodes.h"
#include "planning/mux_services.h"
#include "planning/vob_node.h"
#include "planning/vob_set.h"
#include "planning/volume_plan.h"
#include "runtime/errors.h"
#include "tree/multi_node.h"
#include "tree/node_ref.h"
#include "tree/text_writer.h"

namespace lumora {
namespace {

// Records the stages and advances the driver reports.
class StageRecorder : public CBaseUI {
  public:
    void HandleStage(uint32_t stage, const AVTree*, const CVolumePlan*) override {
        // Stage numbers are kept in the order reported; Advance records 0, so both kinds
        // interleave in one list.
        stages.push_back(stage);
    }
    void Advance() override { stages.push_back(0); }
    std::vector<uint32_t> stages;
};

// Stands in for the multiplexer: gives one domain a VOBU of a chosen number of packs.
class FakeMuxServices : public PlanningMuxServices {
  public:
    // Every domain's call is counted, but only the target gets a block, VOB, cell and VOBU of
    // packs. This lets a test push one domain over its size limit.
    void PlanMultiplexing(VOBSNode& vobs, const ProgressRange&, bool full) override {
        ++mux_calls;
        full_flags.push_back(full);
        if (&vobs != target) return;
        CVNode& vob = vobs.AppendBlock(CBlockNode()).AppendVNode();
        vob.AppendCell().AppendVOBU().SetPackCount(static_cast<int32_t>(packs));
    }
    void ComputeVOBUSearchInfo(VOBSNode&) override { ++search_calls; }
    bool HasAudioZonePlanner() const override { return zone_planner; }
    void PlanAudioZone(CVolumePlan&, CLumoraAccessor, const ProgressRange&) override {
        ++zone_calls;
    }

    VOBSNode* target = nullptr;
    uint32_t packs = 0;
    bool zone_planner = false;
    int mux_calls = 0;
    int search_calls = 0;
    int zone_calls = 0;
    std::vector<bool> full_flags;
};

class VobulatorTest : public testing::Test {
  protected:
    // registration_ is declared after mux_, so it is built after mux_ and torn down before it. One
    // title set is appended so the plan has VMGM, AMGM and one VTS title domain.
    VobulatorTest() : registration_(mux_) { plan_.AppendVTS(); }

    AVTree& Script() { return *script_.AsTree(); }

    std::string RunError(bool full = true) {
        try {
            CVobulator(plan_, &recorder_).Run(full);
        } catch (const std::exception& error) {
            return error.what();
        }
        return "";
    }

    // The script is declared before the plan, so the plan is built on an existing tree.
    AVTreeNodeRef script_{new AVTree("DVDTitle")};
    CVolumePlan plan_{script_.AsTree()};
    StageRecorder recorder_;
    FakeMuxServices mux_;
    ScopedPlanningMuxServices registration_;
};

TEST_F(VobulatorTest, ReportsTheStagesOfEveryDomainAndMultiplexesEachOnce) {
    // full = false must reach every multiplexing call unchanged.
    EXPECT_EQ(RunError(false), "");
    // VMGM, AMGM and the titles of a title set without menus; 0 marks an advance.
    const std::vector<uint32_t> expected = {7, 8,  7,  8,  7, 8,  //
                                            9, 10, 11, 13, 0,     // VMGM
                                            9, 10, 11, 13,        // AMGM
                                            9, 10, 11, 13, 0};    // VTS 1 titles
    EXPECT_EQ(recorder_.stages, expected);
    // There are three multiplexing calls, one each for VMGM, AMGM and the title domain. The menu
    // domain of a title set without menus is not multiplexed.
    EXPECT_EQ(mux_.mux_calls, 3);
    EXPECT_EQ(mux_.search_calls, 3);
    EXPECT_EQ(mux_.full_flags, std::vector<bool>(3, false));
}

TEST_F(VobulatorTest, DomainsOverTheirSizeLimitsAreRefused) {
    struct LimitCase {
        VOBSNode* domain;
        uint32_t packs;
        const char* error;
    };
    // Each domain's cases give the largest accepted count and the first refused one: 524272 for
    // the menu domains, 4718448 for the title domain.
    const std::vector<LimitCase> cases = {
        {&plan_.VMGNode().MenuDomain().VOBS(), 524272, ""},
        {&plan_.VMGNode().MenuDomain().VOBS(), 524273,
         "Material in VMGM exceeds the one Gig limit."},
        {&plan_.AMGNode().MenuDomain().VOBS(), 524273,
         "Material in AMGM exceeds the one Gig limit."},
        {&plan_.VTSNodes()[0].TitleDomain().VOBS(), 4718448, ""},
        {&plan_.VTSNodes()[0].TitleDomain().VOBS(), 4718449,
         "Material in VTS title for title set 1 exceeds the nine Gig limit."},
    };
    for (const LimitCase& test : cases) {
        SCOPED_TRACE(test.packs);
        test.domain->Blocks().clear();
        mux_.target = test.domain;
        mux_.packs = test.packs;
        mux_.mux_calls = 0;
        EXPECT_EQ(RunError(), test.error);
        // Clearing again keeps this case's packs out of the next case's run.
        test.domain->Blocks().clear();
    }
    // A too-large video-manager menu stops before any title set is multiplexed.
    mux_.target = &plan_.VMGNode().MenuDomain().VOBS();
    mux_.packs = 524273;
    mux_.mux_calls = 0;
    RunError();
    // Only the video-manager menu was multiplexed, so the error stops the run at the first domain.
    EXPECT_EQ(mux_.mux_calls, 1);
}

TEST_F(VobulatorTest, AudioZoneNeedsAZonePlanner) {
    Script().AddTree("AudioZone");
    Script().AddBoolC("BuildJoliet", true);
    const std::string error = RunError();
    EXPECT_NE(error.find("no audio zone planner"), std::string::npos) << error;
    // Without a zone planner, the audio-zone stage 14 is never reported.
    for (uint32_t stage : recorder_.stages) EXPECT_NE(stage, 14u);

    mux_.zone_planner = true;
    recorder_.stages.clear();
    EXPECT_EQ(RunError(), "");
    EXPECT_EQ(mux_.zone_calls, 1);
    // Planning the zone removes BuildJoliet from the script.
    EXPECT_EQ(Script().FindChild("BuildJoliet"), nullptr);
    // Index 15 follows the six setup stages (0 to 5), the five VMGM entries (6 to 10) and the four
    // AMGM entries (11 to 14).
    EXPECT_EQ(recorder_.stages[15], 14u);  // after the audio-manager menus
}

TEST_F(VobulatorTest, UnopenableAudioZoneFileIsACodedErrorNamingIt) {
    const std::string path = testing::TempDir() + "no-such-dir/zone.txt";
    Script().AddTree("audioLumoraSpec")->AddStringC("MacPath", path);
    mux_.zone_planner = true;
    try {
        // A null UI is accepted here; the file error comes before the zone planner is called.
        CVobulator(plan_, nullptr).Run(true);
        FAIL() << "no error";
    } catch (const BR_X& error) {
        EXPECT_LT(error.GetCode(), 0);
        EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
    }
    EXPECT_EQ(mux_.zone_calls, 0);
}

TEST_F(VobulatorTest, AudioZoneFromAFileIsPlannedAndKeptInTheScript) {
    AVTree zone("AudioZone");
    zone.AddIntC("ATSCount", 2);
    const std::string path = testing::TempDir() + "vobulator_zone.txt";
    {
        std::ofstream out(path);
        // Closing the stream at the end of the scope makes the file complete before the run reads
        // it.
        WriteAVTree(out, zone);
    }
    Script().AddTree("audioLumoraSpec")->AddStringC("MacPath", path);
    mux_.zone_planner = true;
    EXPECT_EQ(RunError(), "");
    std::filesystem::remove(path);
    EXPECT_EQ(mux_.zone_calls, 1);
    const AVTreeNode* kept = Script().FindChild("AudioZone");
    ASSERT_NE(kept, nullptr);
    std::string expected;
    std::string actual;
    // Comparing the written text checks that the kept tree matches the file's tree field for
    // field.
    WriteAVTree(expected, zone);
    WriteAVTree(actual, *kept);
    EXPECT_EQ(actual, expected);
}

}  // namespace
}  // namespace lumora
