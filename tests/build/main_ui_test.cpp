/*
 * Exercises CMainUI, the stage object that turns numbered build stages and fractional progress
 * reports into calls on a CFeedBackThreadBase. Each stage sets an overall base percent and a span
 * derived from the unit counts a CStageCounts gives. SetProgress then maps a fraction into that
 * span and into the stage's own 0..100 bar. RecordingFeedback logs each call as text so a test can
 * compare the exact sequence, and Reach announces stages and discards their calls so that only
 * what follows is checked. ScopedBuildFeedback attaches a feedback for one scope and detaches it
 * even when an exception leaves that scope.
 */
#include "build/main_ui.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "build/stop_exceptions.h"
#include "recording_feedback.h"
#include "runtime/messages.h"

namespace lumora::testing {
namespace {

using Calls = std::vector<std::string>;

class MainUITest : public ::testing::Test {
  protected:
    // Both links are needed: without a feedback HandleStage changes nothing, and without counts
    // every count reads as zero.
    void SetUp() override {
        ui_.SetFeedback(&feedback_);
        ui_.SetCounts(&counts_);
    }

    /// Announces the stages in order and forgets what they sent.
    void Reach(std::initializer_list<uint32_t> stages) {
        for (uint32_t stage : stages) ui_.HandleStage(stage, nullptr, nullptr);
        feedback_.Take();
    }

    CMainUI ui_;
    RecordingFeedback feedback_;
    FakeStageCounts counts_;
};

struct StageCase {
    uint32_t stage;
    Calls calls;
};

// Only stage 0 sets the total range, and stage 2 starts the build and checks for a stop. Stages 3
// and 4 also check for a stop but do not reset the stage bar. Stages 7 and 14 are planning
// substages that leave the total value alone, 19 only sets a text and 21 only refreshes. The total
// value a stage sets matches its base, for example 5 for stage 3.
TEST_F(MainUITest, EachStageSendsItsCallsInOrder) {
    const StageCase cases[] = {
        {0,
         {"SetTotalRange(0,100)", "OnIdle", "SetTotalValue(0)", "SetRange(0,100)", "SetValue(0)",
          "SetStatusText(Please specify a project...)", "Refresh(1)"}},
        {1,
         {"OnIdle", "SetTotalValue(0)", "SetRange(0,100)", "SetValue(0)",
          "SetStatusText(Ready. Push START to continue.)", "Refresh(1)"}},
        {2,
         {"OnBuildStart", "Show", "OnBusy", "SetTotalValue(0)", "CheckStop",
          "SetStatusText(Reading Authoring Script...)", "Refresh(1)"}},
        {3,
         {"SetTotalValue(5)", "CheckStop", "SetStatusText(Initializing Format Server...)",
          "Refresh(1)"}},
        {4,
         {"SetTotalValue(10)", "CheckStop", "SetStatusText(Verifying Authoring Script...)",
          "Refresh(1)"}},
        {5,
         {"SetTotalValue(15)", "SetRange(0,100)", "SetValue(0)",
          "SetStatusText(Analysing Authoring Script...)", "Refresh(1)"}},
        {6,
         {"SetTotalValue(20)", "SetRange(0,100)", "SetValue(0)",
          "SetStatusText(Planning project...)", "Refresh(1)"}},
        {7,
         {"SetRange(0,100)", "SetValue(0)", "SetStatusText(Planning project: BLOCKS)",
          "Refresh(1)"}},
        {14,
         {"SetRange(0,100)", "SetValue(0)", "SetStatusText(Planning project: Audio Zone)",
          "Refresh(1)"}},
        {15,
         {"SetTotalValue(50)", "SetRange(0,100)", "SetValue(0)",
          "SetStatusText(Building navigation information...)", "Refresh(1)"}},
        {16,
         {"SetTotalValue(55)", "SetRange(0,100)", "SetValue(0)",
          "SetStatusText(Verifying navigation information...)", "Refresh(1)"}},
        {17,
         {"SetTotalValue(60)", "SetRange(0,100)", "SetValue(0)",
          "SetStatusText(Writing DVD data...)", "Refresh(1)"}},
        {18,
         {"OnBuildEnd", "OnIdle", "SetTotalValue(100)", "SetRange(0,100)", "SetValue(0)",
          "SetStatusText(Project completed.)", "Refresh(1)"}},
        {19, {"SetStatusText(Build terminated in error.)", "Refresh(1)"}},
        {21, {"Refresh(1)"}},
    };
    for (const StageCase& c : cases) {
        // Each case starts from a reset stage object, with the feedback attached again after the
        // reset.
        ui_.Reset();
        ui_.SetFeedback(&feedback_);
        ui_.HandleStage(c.stage, nullptr, nullptr);
        EXPECT_EQ(feedback_.Take(), c.calls) << "stage " << c.stage;
    }
}

// 0x10000 + 3 is read as stage 3 because the bits above the low 16 are dropped. The stage and its
// base of 5 are therefore those of kStageFormatServer.
TEST_F(MainUITest, OnlyTheLow16BitsOfTheStageCount) {
    ui_.HandleStage(0x10000 + kStageFormatServer, nullptr, nullptr);
    EXPECT_EQ(ui_.GetStage(), kStageFormatServer);
    EXPECT_EQ(ui_.GetBase(), 5.0f);
}

// Substages 7, 8 and 13 are announced, but the working stage stays 6 with its base of 20; only the
// announced stage follows them. Three planning units divide the planning span of 30 into 10 each.
// The next main stage replaces the announced stage.
TEST_F(MainUITest, PlanningSubstagesKeepStageSixAndItsSpan) {
    counts_.planning = 3;
    Reach({2, 3, 4, 5, 6, 7, 8, 13});
    EXPECT_EQ(ui_.GetStage(), kStagePlanning);
    EXPECT_EQ(ui_.GetAnnouncedStage(), kStagePlanningMultiplexing);
    EXPECT_FLOAT_EQ(ui_.GetSpan(), 10.0f);
    EXPECT_EQ(ui_.GetBase(), 20.0f);
    Reach({kStageBuildingNavigation});
    EXPECT_EQ(ui_.GetAnnouncedStage(), kStageBuildingNavigation);
}

// The span is the stage's share of the total divided by its units. Two planning units give 30 / 2
// = 15, four navigation units give 5 / 4 = 1.25, and eight writing units give 40 / 8 = 5.
TEST_F(MainUITest, CountsComeFromTheCountsInterface) {
    counts_.pgcs = 7;
    counts_.planning = 2;
    counts_.navigation = 4;
    counts_.writing = 8;
    Reach({5, 6});
    EXPECT_EQ(ui_.GetScriptPGCCount(), 7);
    EXPECT_EQ(ui_.GetPlanningUnits(), 2u);
    EXPECT_EQ(ui_.GetNavigationUnits(), 4u);
    EXPECT_FLOAT_EQ(ui_.GetSpan(), 15.0f);
    Reach({15});
    EXPECT_FLOAT_EQ(ui_.GetUnits(), 4.0f);
    EXPECT_FLOAT_EQ(ui_.GetSpan(), 1.25f);
    Reach({17});
    EXPECT_EQ(ui_.GetWritingUnits(), 8u);
    EXPECT_FLOAT_EQ(ui_.GetSpan(), 5.0f);
}

// Null counts read as zero units, and zero units leave the planning span whole at 30 instead of
// dividing by zero.
TEST_F(MainUITest, WithoutCountsEveryCountIsZero) {
    ui_.SetCounts(nullptr);
    Reach({5, 6});
    EXPECT_EQ(ui_.GetScriptPGCCount(), 0);
    EXPECT_EQ(ui_.GetPlanningUnits(), 0u);
    EXPECT_FLOAT_EQ(ui_.GetSpan(), 30.0f);
}

// With one unit the span is 30, and the stage bar shows the fraction as a percent, so 0.5 gives
// SetValue(50). No total value is sent during stage 6.
TEST_F(MainUITest, StageSixWithOneUnitReportsTheWholePercent) {
    counts_.planning = 1;
    Reach({6});
    EXPECT_FLOAT_EQ(ui_.GetSpan(), 30.0f);
    ui_.SetProgress(0.5f);
    EXPECT_EQ(feedback_.Take(), (Calls{"SetValue(50)", "Refresh(1)"}));
}

// With no writing units the span stays 40, and each report adds the whole span to the total
// without scaling it by the fraction. Base 60 + 40 gives 100, then 100 + 40 gives 140, while the
// stage bar follows the fraction.
TEST_F(MainUITest, StageSeventeenWithoutUnitsAddsTheWholeSpanPerReport) {
    Reach({17});
    EXPECT_FLOAT_EQ(ui_.GetSpan(), 40.0f);
    ui_.SetProgress(0.25f);
    ui_.SetProgress(0.5f);
    EXPECT_EQ(feedback_.Take(), (Calls{"SetTotalValue(100)", "SetValue(25)", "Refresh(1)",
                                       "SetTotalValue(140)", "SetValue(50)", "Refresh(1)"}));
}

// Fractions above 1 or below 0 are not mapped. The bar is sent again at the last valid percent,
// 42, with a refresh each time.
TEST_F(MainUITest, AFractionOutsideZeroToOneRepeatsTheLastPercent) {
    Reach({15});
    ui_.SetProgress(0.42f);
    ui_.SetProgress(1.5f);
    ui_.SetProgress(-0.1f);
    EXPECT_EQ(feedback_.Take(), (Calls{"SetValue(42)", "Refresh(1)", "SetValue(42)", "Refresh(1)",
                                       "SetValue(42)", "Refresh(1)"}));
}

// The stages run in sequence without a reset. During stages 2 and 3 a report only refreshes,
// during 4, 5 and 18 it sends nothing, and during 16 the fraction 0.3 reaches the stage bar as 30.
TEST_F(MainUITest, ProgressByStage) {
    const StageCase cases[] = {
        {2, {"Refresh(1)"}},
        {3, {"Refresh(1)"}},
        {4, {}},
        {5, {}},
        {16, {"SetValue(30)", "Refresh(1)"}},
        {18, {}},
    };
    for (const StageCase& c : cases) {
        Reach({c.stage});
        ui_.SetProgress(0.3f);
        EXPECT_EQ(feedback_.Take(), c.calls) << "stage " << c.stage;
    }
}

// The failure stage keeps the stage, base and span of the stage it interrupts; here that is
// planning with 2 units, so the span is 30 / 2 = 15.
TEST_F(MainUITest, StageNineteenChangesNoField) {
    counts_.planning = 2;
    Reach({6});
    ui_.HandleStage(kStageFailed, nullptr, nullptr);
    EXPECT_EQ(ui_.GetStage(), kStagePlanning);
    EXPECT_EQ(ui_.GetBase(), 20.0f);
    EXPECT_FLOAT_EQ(ui_.GetSpan(), 15.0f);
}

// With no feedback attached, stage announcements do not even update the stage or the base, and the
// direct operations do nothing.
TEST_F(MainUITest, WithoutFeedbackNothingHappens) {
    ui_.SetFeedback(nullptr);
    ui_.HandleStage(kStageWriting, nullptr, nullptr);
    ui_.SetProgress(0.5f);
    ui_.EndBuild();
    ui_.ShowFeedback();
    ui_.Refresh();
    EXPECT_EQ(ui_.GetStage(), 0u);
    EXPECT_EQ(ui_.GetBase(), 0.0f);
    EXPECT_TRUE(feedback_.calls.empty());
}

TEST_F(MainUITest, DirectOperationsReachTheFeedback) {
    ui_.EndBuild();
    ui_.ShowFeedback();
    ui_.Refresh();
    EXPECT_EQ(feedback_.Take(), (Calls{"OnBuildEnd", "Show", "Refresh(1)"}));
}

// ProgressRange maps 0.75 through the tickler into a report during stage 15, giving 75 and a
// refresh, and Finish adds one more refresh. A tickler built on null does nothing.
TEST_F(MainUITest, TicklerReportsTheCurrentStage) {
    Reach({15});
    TickleImplBaseUI tickler(&ui_);
    ProgressRange range(&tickler);
    range.Map(0.75);
    tickler.Finish();
    EXPECT_EQ(feedback_.Take(), (Calls{"SetValue(75)", "Refresh(1)", "Refresh(1)"}));
    TickleImplBaseUI detached(nullptr);
    detached.Tickle(0.5);
    detached.Finish();
    EXPECT_TRUE(feedback_.calls.empty());
}

// The stage text is looked up in a message file under the given folder's English subfolder. The
// file is written as big-endian 16-bit units by putting a zero byte before each character, and its
// entry rewords the failure text. The folder setting is cleared before the checks so that a failed
// assertion cannot leave it set. Stage 19 sends 2 calls and stage 18 sends 7, giving 9 in total.
// The completion text is the sixth call of stage 18, which makes it index 2 + 5 = 7.
TEST_F(MainUITest, TheMessageFilesCanRewordAStageText) {
    namespace fs = std::filesystem;
    const fs::path root =
        fs::temp_directory_path() / ("lumora-stage-" + std::to_string(::getpid()));
    fs::create_directories(root / "English");
    {
        // Big-endian 16-bit units without a mark, as the message files may come.
        std::ofstream out(root / "English" / "HighLevelErrMessages.txt", std::ios::binary);
        for (char unit : std::string("-819 HLerr The build stopped.\n")) out.put('\0').put(unit);
    }
    SetErrorStringsFolder(root.string());
    ui_.HandleStage(kStageFailed, nullptr, nullptr);
    ui_.HandleStage(kStageCompleted, nullptr, nullptr);
    SetErrorStringsFolder("");
    fs::remove_all(root);
    const Calls calls = feedback_.Take();
    ASSERT_EQ(calls.size(), 9u);
    EXPECT_EQ(calls[0], "SetStatusText(The build stopped.)");
    EXPECT_EQ(calls[7], "SetStatusText(Project completed.)");
}

// The destructor detaches the feedback both on a normal scope exit and during unwinding from a
// thrown error. Afterwards stage 3 and a report send nothing to it.
TEST(ScopedBuildFeedback, DetachesAtTheEndOfTheBuildAlsoOnAnException) {
    CMainUI ui;
    RecordingFeedback feedback;
    {
        ScopedBuildFeedback attached(&feedback, ui);
        EXPECT_EQ(ui.GetFeedback(), &feedback);
    }
    EXPECT_EQ(ui.GetFeedback(), nullptr);
    try {
        ScopedBuildFeedback attached(&feedback, ui);
        ui.HandleStage(kStageReadingScript, nullptr, nullptr);
        throw std::runtime_error("failed build");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(ui.GetFeedback(), nullptr);
    feedback.Take();
    ui.HandleStage(kStageFormatServer, nullptr, nullptr);
    ui.SetProgress(0.5f);
    EXPECT_TRUE(feedback.calls.empty());
}

// Without a stage object argument, the scope attaches to the process-wide CMainUI::Instance() and
// detaches from it on exit.
TEST(ScopedBuildFeedback, ServesTheProcessWideStageObjectByDefault) {
    RecordingFeedback feedback;
    {
        ScopedBuildFeedback attached(&feedback);
        EXPECT_EQ(CMainUI::Instance().GetFeedback(), &feedback);
    }
    EXPECT_EQ(CMainUI::Instance().GetFeedback(), nullptr);
}

}  // namespace
}  // namespace lumora::testing
