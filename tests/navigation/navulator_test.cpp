/*
 * Checks the order in which Navulator drives the navigation filler steps over a volume plan, and
 * the progress it reports. The order is the manager's first pass, each title set, then the
 * manager's second pass, with the audio steps placed around them when the plan has audio title
 * sets. Recording doubles capture each step call and each progress fraction, and the fixture's
 * plan gains title sets through AppendVTS. Runs built without explicit steps take them from a
 * ScopedNavigationFillerSteps registration for as long as it lives.
 */
#include "navigation/navulator.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "planning/volume_plan.h"
#include "runtime/errors.h"
#include "tree/node_ref.h"

namespace lumora {
namespace {

// Records the filler steps in order, together with the progress reported before each.
class RecordingSteps : public NavigationFillerSteps {
  public:
    void BeginVMG(CVolumePlan&) override { calls.push_back("VMG 1"); }
    void FillVTS(CVolumePlan&, uint32_t titleSet) override {
        if (titleSet == failing_title_set) throw std::runtime_error("VTS failed");
        calls.push_back("VTS " + std::to_string(titleSet));
    }
    void FinishVMG() override { calls.push_back("VMG 2"); }

    std::vector<std::string> calls;
    // Title sets are reported from 1, so the default of 0 lets every VTS step pass.
    uint32_t failing_title_set = 0;
};

// Records the audio zone's steps too.
class AudioRecordingSteps : public RecordingSteps {
  public:
    void FillASVS(CVolumePlan&) override { calls.push_back("ASVS"); }
    void FillATS(CVolumePlan&, uint32_t index) override {
        calls.push_back("ATS " + std::to_string(index));
    }
    void FillAMG(CVolumePlan&) override { calls.push_back("AMG"); }
};

class RecordingTickler : public TickleImplBase {
  public:
    void Tickle(double fraction) override { fractions.push_back(fraction); }
    void Finish() override {}
    std::vector<double> fractions;
};

class NavulatorTest : public testing::Test {
  protected:
    void AddTitleSets(uint32_t count) {
        for (uint32_t n = 0; n < count; ++n) plan_.AppendVTS();
    }

    AVTreeNodeRef script_{new AVTree("DVDTitle")};
    CVolumePlan plan_{script_.AsTree()};
    RecordingSteps steps_;
    RecordingTickler tickler_;
};

TEST_F(NavulatorTest, FillsManagerThenEachTitleSetThenLaysOutTheManager) {
    AddTitleSets(3);
    Navulator(steps_).Run(plan_, ProgressRange(&tickler_));
    EXPECT_EQ(steps_.calls,
              (std::vector<std::string>{"VMG 1", "VTS 1", "VTS 2", "VTS 3", "VMG 2"}));
    // Three title sets give four ticks, each a quarter of the range.
    EXPECT_EQ(tickler_.fractions, (std::vector<double>{0.25, 0.5, 0.75, 1.0}));
}

TEST_F(NavulatorTest, AVolumeWithoutTitleSetsRunsOnlyTheManagerPasses) {
    Navulator(steps_).Run(plan_, ProgressRange(&tickler_));
    EXPECT_EQ(steps_.calls, (std::vector<std::string>{"VMG 1", "VMG 2"}));
    // With no title sets the single remaining tick covers the whole range.
    EXPECT_EQ(tickler_.fractions, (std::vector<double>{1.0}));
}

TEST_F(NavulatorTest, AFailingFillerEndsTheRunUnchanged) {
    AddTitleSets(3);
    steps_.failing_title_set = 2;
    EXPECT_THROW(Navulator(steps_).Run(plan_, ProgressRange(&tickler_)), std::runtime_error);
    // The exception from title set 2 leaves the run, so no later title set and no second manager
    // pass are recorded.
    EXPECT_EQ(steps_.calls, (std::vector<std::string>{"VMG 1", "VTS 1"}));
}

TEST_F(NavulatorTest, TheDefaultRunUsesTheRegisteredStepsAndFailsWithoutThem) {
    // Before the registration's scope and after it, the default constructor finds no steps and the
    // run throws.
    EXPECT_ANY_THROW(Navulator().Run(plan_, ProgressRange()));
    {
        ScopedNavigationFillerSteps registration(steps_);
        Navulator().Run(plan_, ProgressRange());
    }
    EXPECT_EQ(steps_.calls, (std::vector<std::string>{"VMG 1", "VMG 2"}));
    EXPECT_ANY_THROW(Navulator().Run(plan_, ProgressRange()));
}

TEST_F(NavulatorTest, AnAudioZoneIsFilledAroundTheVideoManager) {
    AddTitleSets(1);
    plan_.AudioVolume().AddATSPlans(2);
    AudioRecordingSteps steps;
    // Audio title sets are numbered from 0, unlike video title sets. All of them are filled before
    // the manager's first pass, and the AMG step comes last.
    Navulator(steps).Run(plan_, ProgressRange(&tickler_));
    // Without stills the still video set is skipped.
    EXPECT_EQ(steps.calls,
              (std::vector<std::string>{"ATS 0", "ATS 1", "VMG 1", "VTS 1", "VMG 2", "AMG"}));
    // The audio steps report no progress, so one title set still gives two halves.
    EXPECT_EQ(tickler_.fractions, (std::vector<double>{0.5, 1.0}));

    // Adding one still video makes the ASVS step run first, which raises the call count from 6 to
    // 7.
    plan_.AudioVolume().ASVS().AppendASVU().AppendASV();
    steps.calls.clear();
    Navulator(steps).Run(plan_, ProgressRange());
    EXPECT_EQ(steps.calls.front(), "ASVS");
    EXPECT_EQ(steps.calls.size(), 7u);
}

TEST_F(NavulatorTest, StepsWithoutAudioFillersRefuseAnAudioZone) {
    plan_.AudioVolume().AddATSPlans(1);
    // The refusal comes before any step runs, so no call is recorded.
    EXPECT_THROW(Navulator(steps_).Run(plan_, ProgressRange()), BR_X);
    EXPECT_TRUE(steps_.calls.empty());
}

}  // namespace
}  // namespace lumora
