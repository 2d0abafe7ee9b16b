/*
 * Checks how DVDVolumeBuilderFeedBack turns the build's range-and-value reports into fractions and
 * status texts for a MediaScript progress object, and how a stop answer from that progress becomes
 * a CControlException. The second half drives CMainUI stage announcements through a
 * ScopedBuildFeedback, so the whole chain from stage object to feedback to progress is exercised.
 * The scope must detach the feedback on exit, or later stages would still report.
 * RecordingProgress records what arrives, and FakeStageCounts supplies the unit counts.
 */
#include "build/feedback.h"

#include <gtest/gtest.h>

#include "build/main_ui.h"
#include "build/stop_exceptions.h"
#include "recording_feedback.h"

namespace lumora::testing {
namespace {

// With range 0..100, value 25 gives 25 / 100 = 0.25. After SetRange(50, 150), value 100 gives (100
// - 50) / 100 = 0.5, so the fraction is measured from the low end. CheckStop also reports, and it
// sends 0.0 rather than repeating the last fraction.
TEST(DVDVolumeBuilderFeedBack, ValuesReachTheProgressAsFractionsOfTheRange) {
    RecordingProgress progress;
    DVDVolumeBuilderFeedBack feedback(&progress);
    feedback.SetRange(0, 100);
    feedback.SetValue(25);
    feedback.SetRange(50, 150);
    feedback.SetValue(100);
    feedback.CheckStop();
    EXPECT_EQ(progress.fractions, (std::vector<float>{0.25f, 0.5f, 0.0f}));
}

// No SetRange was made, so the range is empty. The value 40 still produces a report, but of 0
// rather than a division by a zero width.
TEST(DVDVolumeBuilderFeedBack, AnEmptyRangeReportsZeroInsteadOfDividingByIt) {
    RecordingProgress progress;
    DVDVolumeBuilderFeedBack feedback(&progress);
    feedback.SetValue(40);
    EXPECT_EQ(progress.fractions, (std::vector<float>{0.0f}));
}

// A progress that answers true to Report makes both SetValue and CheckStop throw, since both of
// them report.
TEST(DVDVolumeBuilderFeedBack, AStopAnswerRaisesTheControlException) {
    RecordingProgress progress;
    progress.stop = true;
    DVDVolumeBuilderFeedBack feedback(&progress);
    feedback.SetRange(0, 100);
    EXPECT_THROW(feedback.SetValue(10), CControlException);
    EXPECT_THROW(feedback.CheckStop(), CControlException);
}

// Only SetStatusText reaches the progress, as a text. Build start and end, busy and idle, the
// total range and value, and Refresh are all accepted without any report. GetStatusText gives back
// an empty string even after a text was set, so the text is not kept.
TEST(DVDVolumeBuilderFeedBack, TextsGoToTheStatusAndTheRestNowhere) {
    RecordingProgress progress;
    DVDVolumeBuilderFeedBack feedback(&progress);
    feedback.SetStatusText("Writing DVD data...");
    feedback.OnBuildStart();
    feedback.Show();
    feedback.OnBusy();
    feedback.OnIdle();
    feedback.SetTotalRange(0, 100);
    feedback.SetTotalValue(60);
    feedback.Refresh(1);
    feedback.OnBuildEnd();
    EXPECT_EQ(progress.texts, (std::vector<std::string>{"Writing DVD data..."}));
    EXPECT_TRUE(progress.fractions.empty());
    EXPECT_EQ(feedback.GetStatusText(), "");
}

// A null progress turns every report into a no-op. Nothing is passed on and no stop can be
// answered, so nothing throws.
TEST(DVDVolumeBuilderFeedBack, WithoutProgressNothingIsReportedOrRaised) {
    DVDVolumeBuilderFeedBack feedback(nullptr);
    feedback.SetRange(0, 100);
    EXPECT_NO_THROW(feedback.SetValue(10));
    EXPECT_NO_THROW(feedback.CheckStop());
    EXPECT_NO_THROW(feedback.SetStatusText("x"));
}

// The whole road from a stage announcement to the caller's progress object.
class BuildProgressTest : public ::testing::Test {
  protected:
    // The stage object needs counts before stage 6 works out its span. Each test attaches the
    // feedback itself through ScopedBuildFeedback.
    void SetUp() override { ui_.SetCounts(&counts_); }

    CMainUI ui_;
    FakeStageCounts counts_;
    RecordingProgress progress_;
    // Wraps progress_, which is declared earlier and so is constructed first.
    DVDVolumeBuilderFeedBack feedback_{&progress_};
};

// Stages 2 through 6 each leave the stage bar at SetValue(0) within 0..100, so five 0.0 fractions
// arrive, with one status text per stage. With one planning unit, SetProgress(0.5) during stage 6
// reports 50 of 100, which reaches the progress as 0.5.
TEST_F(BuildProgressTest, EveryStageStartReportsZeroAndPlanningReportsItsPercent) {
    ScopedBuildFeedback attached(&feedback_, ui_);
    counts_.planning = 1;
    for (uint32_t stage : {2, 3, 4, 5, 6}) ui_.HandleStage(stage, nullptr, nullptr);
    EXPECT_EQ(progress_.fractions, std::vector<float>(5, 0.0f));
    progress_.fractions.clear();
    ui_.SetProgress(0.5f);
    EXPECT_EQ(progress_.fractions, (std::vector<float>{0.5f}));
    EXPECT_EQ(progress_.texts.size(), 5u);
    EXPECT_EQ(progress_.texts.front(), "Reading Authoring Script...");
}

// During stage 3 a progress report only refreshes (see ProgressByStage), so no value and no
// fraction reach the callback.
TEST_F(BuildProgressTest, ReportsDuringStageThreeReachNoCallback) {
    ScopedBuildFeedback attached(&feedback_, ui_);
    ui_.HandleStage(kStageFormatServer, nullptr, nullptr);
    progress_.fractions.clear();
    ui_.SetProgress(0.5f);
    EXPECT_TRUE(progress_.fractions.empty());
}

// Stage 3 calls CheckStop at its start, so a stop answer throws out of HandleStage. During stage
// 17 a report ends in SetValue, which asks the progress and throws as well.
TEST_F(BuildProgressTest, AStopAtAStageStartOrReportLeavesTheStageObject) {
    ScopedBuildFeedback attached(&feedback_, ui_);
    progress_.stop = true;
    EXPECT_THROW(ui_.HandleStage(kStageFormatServer, nullptr, nullptr), CControlException);
    progress_.stop = false;
    ui_.HandleStage(kStageWriting, nullptr, nullptr);
    progress_.stop = true;
    EXPECT_THROW(ui_.SetProgress(0.1f), CControlException);
}

// Leaving the inner scope detaches the feedback. Later stages and reports then go nowhere, even
// though the stage object and the progress still exist.
TEST_F(BuildProgressTest, AfterTheBuildNoReportReachesItsProgress) {
    {
        ScopedBuildFeedback attached(&feedback_, ui_);
        ui_.HandleStage(kStageReadingScript, nullptr, nullptr);
    }
    progress_.fractions.clear();
    progress_.texts.clear();
    ui_.HandleStage(kStageFormatServer, nullptr, nullptr);
    ui_.SetProgress(0.5f);
    EXPECT_TRUE(progress_.fractions.empty());
    EXPECT_TRUE(progress_.texts.empty());
}

// CancelException derives from std::exception and has a fixed what(). CControlException does not
// derive from it, so a catch of std::exception does not stop it; its default code is 0.
TEST(StopExceptions, CancelIsAStandardExceptionAndControlIsNot) {
    const CancelException cancel;
    EXPECT_STREQ(cancel.what(), "Cancelled");
    EXPECT_FALSE((std::is_base_of_v<std::exception, CControlException>));
    EXPECT_EQ(CControlException().GetCode(), 0);
}

// RecordingProgress does not override SetPhase or ShowsPhase, and the base answers false after
// SetPhase(3). ReportText forwards to SetStatus, which the recorder keeps as a text, dropping the
// float argument.
TEST(MediaScriptProgress, UnusedOperationsAnswerNothingAndReportTextIsSetStatus) {
    RecordingProgress progress;
    progress.SetPhase(3);
    EXPECT_FALSE(progress.ShowsPhase(3));
    progress.ReportText("Processing", -0.02f);
    EXPECT_EQ(progress.texts, (std::vector<std::string>{"Processing"}));
}

}  // namespace
}  // namespace lumora::testing
