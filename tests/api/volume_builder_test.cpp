// The volume build driver through its export: where logs, folders and "build.lm" land, the stages
// the caller sees, and what a failure or a stop leaves behind. The multiplexer and the navigation
// fillers are stand-ins, so the volume holds no title sets.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "accessors/lumora_accessor.h"
#include "build/main_ui.h"
#include "editors/lm_editor.h"
#include "files/paths/file_location.h"
#include "lumora/lumora.h"
#include "navigation/navulator.h"
#include "planning/mux_services.h"
#include "planning/planning_error.h"
#include "runtime/errors.h"
#include "support/temp_folder.h"
#include "tree/avtree.h"
#include "tree/node_ref.h"
#include "tree/text_parser.h"

namespace lumora {
namespace {

namespace fs = std::filesystem;

// Multiplexing services whose planning steps all do nothing. Whether an audio zone planner exists
// is chosen per test through zone_planner.
class NoMux : public PlanningMuxServices {
  public:
    void PlanMultiplexing(VOBSNode&, const ProgressRange&, bool) override {}
    void ComputeVOBUSearchInfo(VOBSNode&) override {}
    bool HasAudioZonePlanner() const override { return zone_planner; }
    void PlanAudioZone(CVolumePlan&, CLumoraAccessor, const ProgressRange&) override {}

    bool zone_planner = false;
};

// Fills nothing, or raises the failure it was given in the manager's first pass.
class FakeNavigation : public NavigationFillerSteps {
  public:
    // Calls failure_ when it is set, so a test can make the build throw from the first navigation
    // pass. Only a throwing function has any effect here.
    void BeginVMG(CVolumePlan&) override {
        if (failure_) failure_();
    }
    void FillVTS(CVolumePlan&, uint32_t) override {}
    void FinishVMG() override {}

    // Null means BeginVMG returns normally. A plain function pointer works because the failure
    // cases are capture-less lambdas.
    void (*failure_)() = nullptr;
};

// The caller: records the stage of every report with the fraction 0 and stops at one stage.
struct Caller {
    std::set<uint32_t> started;
    // The default 0 is not among the stages a successful build reports, so the build then runs to
    // the end.
    uint32_t stop_at = 0;

    // Reads the current stage from the CMainUI singleton, not from the report. It records the
    // stage only on reports with a fraction of exactly 0, and answers 1, asking the build to stop,
    // when the stage equals stop_at.
    static char Report(float fraction, void* user) {
        auto& caller = *static_cast<Caller*>(user);
        const uint32_t stage = CMainUI::Instance().GetStage();
        if (fraction == 0.0f) caller.started.insert(stage);
        return stage == caller.stop_at ? 1 : 0;
    }
};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class VolumeBuilderTest : public ::testing::Test {
  protected:
    // The registration members are declared after mux_ and navigation_. They are therefore built
    // after the services they register and destroyed before them.
    VolumeBuilderTest() : mux_registration_(mux_), navigation_registration_(navigation_) {
        // CMainUI is process-wide, so it is reset before and after each test to keep stage and
        // feedback state from passing between tests.
        CMainUI::Instance().Reset();
    }
    ~VolumeBuilderTest() override { CMainUI::Instance().Reset(); }

    // Writes an empty script that records the folder as its output folder (none when empty).
    std::string WriteScript(const std::string& recordedFolder) {
        const std::string path = temp_.File("disc.lm");
        std::istringstream text("DVDTitle = { }");
        AVTreeNodeRef root(ParseAVTree(text));
        // An empty folder leaves the tree as parsed, so the script names no output folder at all.
        if (!recordedFolder.empty()) {
            LMEditor editor(root.AsTree(), AVUndo::AVUndoAccessor());
            // The script's own location is set before the folder, the same order used when the
            // folder is read back from build.lm.
            editor.SetScriptFileSpec(FileSpec(path));
            editor.SetDirectoryPath(recordedFolder);
        }
        std::ofstream out(path);
        root.AsTree()->WriteNamed(out, 0);
        return path;
    }

    int32_t Build(const std::string& script, const std::string& folder) {
        // caller_ is passed as the user pointer that Caller::Report casts back.
        return LM_BuildDVDOnLocalFS(script.c_str(), folder.c_str(), &Caller::Report, &caller_);
    }

    lumora::testing::TempFolder temp_;
    NoMux mux_;
    FakeNavigation navigation_;
    ScopedPlanningMuxServices mux_registration_;
    ScopedNavigationFillerSteps navigation_registration_;
    Caller caller_;
};

TEST_F(VolumeBuilderTest, AMissingScriptOrOutputFolderIsRefusedBeforeAnyLogOrFolder) {
    const std::string out = temp_.File("out");
    // A missing script is refused with -19025, and the output folder is not created.
    EXPECT_EQ(Build(temp_.File("missing.lm"), out), -19025);
    EXPECT_FALSE(fs::exists(out));

    // With neither the caller nor the script naming a folder, the build returns -16071. This
    // happens before any log or DVDVolume folder appears, and no feedback object remains.
    EXPECT_EQ(Build(WriteScript(""), ""), -16071);
    EXPECT_FALSE(fs::exists(temp_ / "DVDVolume"));
    EXPECT_FALSE(fs::exists(temp_ / "build.log"));
    EXPECT_EQ(CMainUI::Instance().GetFeedback(), nullptr);
}

TEST_F(VolumeBuilderTest, TheCallersFolderBeatsTheScriptsAndEveryStageReachesTheCaller) {
    const std::string recorded = temp_.File("recorded");
    const std::string out = temp_.File("out");
    ASSERT_EQ(Build(WriteScript(recorded), out), 0);

    // These are the stages that reported a 0 fraction during a successful build.
    EXPECT_EQ(caller_.started, (std::set<uint32_t>{2, 3, 4, 5, 6, 15, 17}));
    EXPECT_TRUE(fs::is_directory(fs::path(out) / "DVDVolume" / "VIDEO_TS"));
    EXPECT_TRUE(fs::is_directory(fs::path(out) / "DVDVolume" / "AUDIO_TS"));
    // The caller's folder wins, so the folder recorded in the script is never created.
    EXPECT_FALSE(fs::exists(recorded));
    const std::string log = ReadFile(fs::path(out) / "build.log");
    EXPECT_NE(log.find("LEAVING WRITING PHASE"), std::string::npos);
    EXPECT_NE(log.find("END OF JOB"), std::string::npos);

    std::ifstream saved(fs::path(out) / "build.lm");
    AVTreeNodeRef root(ParseAVTree(saved));
    ASSERT_NE(root.AsTree(), nullptr);
    LMEditor editor(root.AsTree(), AVUndo::AVUndoAccessor());
    editor.SetScriptFileSpec(FileSpec((fs::path(out) / "build.lm").string()));
    // The saved build.lm records the caller's folder as its output folder.
    EXPECT_TRUE(fs::equivalent(editor.GetDirectoryPath(), out)) << editor.GetDirectoryPath();
    EXPECT_EQ(CMainUI::Instance().GetFeedback(), nullptr);
}

TEST_F(VolumeBuilderTest, AnAudioZoneIsPlannedAndTheBuildGoesOnThroughWriting) {
    mux_.zone_planner = true;
    const std::string path = temp_.File("zone.lm");
    {
        std::istringstream text("DVDTitle = { }");
        AVTreeNodeRef root(ParseAVTree(text));
        // An AudioZone node plus a mux service that claims a zone planner sends the build down the
        // audio zone path. That path must still reach stages 15 and 17 and the writing phase.
        root.AsTree()->AddTree("AudioZone");
        std::ofstream out(path);
        root.AsTree()->WriteNamed(out, 0);
    }
    const std::string out = temp_.File("out");
    EXPECT_EQ(Build(path, out), 0);
    EXPECT_EQ(caller_.started.count(15), 1u);
    EXPECT_EQ(caller_.started.count(17), 1u);
    EXPECT_NE(ReadFile(fs::path(out) / "build.log").find("LEAVING WRITING PHASE"),
              std::string::npos);
}

TEST_F(VolumeBuilderTest, AFailureIsLoggedWithItsLocationAndClosesTheLog) {
    struct FailureCase {
        void (*raise)();
        int32_t result;
        std::string entry;
    };
    const FailureCase cases[] = {
        {[] { throw BR_X(kDomainDVD, -19100, "Navigation broke."); }, -19100,
         "ERROR: Navigation broke.\n"},
        {[] { throw pgc_error("Unit too long.", PGCTime(0, "pgc7", "Intro")); }, kPlanningErrorCode,
         "ERROR: Unit too long. at "},
    };
    for (const FailureCase& failure : cases) {
        SCOPED_TRACE(failure.entry);
        navigation_.failure_ = failure.raise;
        // Both cases use the same out folder, so the log read after the loop is the one from the
        // last case, the pgc_error.
        const std::string out = temp_.File("out");
        EXPECT_EQ(Build(WriteScript(""), out), failure.result);
        const std::string log = ReadFile(fs::path(out) / "build.log");
        const size_t error = log.find(failure.entry);
        ASSERT_NE(error, std::string::npos) << log;
        // END OF JOB is searched for after the error entry, so the log must be closed only after
        // the failure is written.
        EXPECT_NE(log.find("END OF JOB", error), std::string::npos);
        EXPECT_EQ(CMainUI::Instance().GetFeedback(), nullptr);
    }
    EXPECT_NE(ReadFile(temp_ / "out" / "build.log").find("in PGC \"Intro\""), std::string::npos);
}

TEST_F(VolumeBuilderTest, AStopReturnsTwoAndLeavesNoVolumeFolderBeforePlanning) {
    for (const uint32_t stage : {3u, 15u, 17u}) {
        SCOPED_TRACE(stage);
        const std::string out = temp_.File("stop" + std::to_string(stage));
        caller_.stop_at = stage;
        // Every stop returns -2, whichever stage it happens at.
        EXPECT_EQ(Build(WriteScript(""), out), -2);
        // A stop at stage 3 leaves no DVDVolume folder, while stops at 15 and 17 come after it
        // exists. In no case is build.lm written, and the log still ends the job.
        EXPECT_EQ(fs::exists(fs::path(out) / "DVDVolume"), stage != 3);
        EXPECT_FALSE(fs::exists(fs::path(out) / "build.lm"));
        EXPECT_NE(ReadFile(fs::path(out) / "build.log").find("END OF JOB"), std::string::npos);
        EXPECT_EQ(CMainUI::Instance().GetFeedback(), nullptr);
    }
}

}  // namespace
}  // namespace lumora
