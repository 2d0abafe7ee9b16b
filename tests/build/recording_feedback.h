// Test doubles of the build's feedback, progress and counts that record what reaches them.
#pragma once

#include <string>
#include <vector>

#include "build/feedback.h"
#include "build/main_ui.h"
#include "build/media_script_progress.h"

namespace lumora::testing {

/// Records every feedback call as text, "SetValue(50)" and the like.
class RecordingFeedback : public CFeedBackThreadBase {
  public:
    void OnBuildStart() override { calls.push_back("OnBuildStart"); }
    void Show() override { calls.push_back("Show"); }
    void OnBuildEnd() override { calls.push_back("OnBuildEnd"); }
    void SetTotalRange(int32_t low, int32_t high) override {
        calls.push_back("SetTotalRange(" + std::to_string(low) + "," + std::to_string(high) + ")");
    }
    void SetTotalValue(uint16_t percent) override {
        calls.push_back("SetTotalValue(" + std::to_string(percent) + ")");
    }
    void SetRange(int32_t low, int32_t high) override {
        calls.push_back("SetRange(" + std::to_string(low) + "," + std::to_string(high) + ")");
    }
    void SetValue(int32_t value) override {
        calls.push_back("SetValue(" + std::to_string(value) + ")");
    }
    void CheckStop() override { calls.push_back("CheckStop"); }
    void OnBusy() override { calls.push_back("OnBusy"); }
    void OnIdle() override { calls.push_back("OnIdle"); }
    void SetStatusText(std::string_view text) override {
        calls.push_back("SetStatusText(" + std::string(text) + ")");
    }
    std::string GetStatusText() const override { return {}; }
    void Refresh(int32_t flag) override {
        calls.push_back("Refresh(" + std::to_string(flag) + ")");
    }

    /// The calls since the last Take, which empties the record.
    std::vector<std::string> Take() { return std::exchange(calls, {}); }

    std::vector<std::string> calls;
};

/// Records the fractions and texts a progress object receives; answers stop when told to.
class RecordingProgress : public MediaScript::Progress {
  public:
    void SetStatus(std::string_view text, float) override { texts.emplace_back(text); }
    bool Report(float fraction) override {
        fractions.push_back(fraction);
        return stop;
    }

    std::vector<float> fractions;
    std::vector<std::string> texts;
    bool stop = false;
};

/// Counts given by the test, standing in for those the volume plan gives.
class FakeStageCounts : public CStageCounts {
  public:
    int32_t GetPGCCount(const AVTree*) const override { return pgcs; }
    uint32_t GetPlanningUnits(const CVolumePlan*) const override { return planning; }
    uint32_t GetNavigationUnits(const CVolumePlan*) const override { return navigation; }
    uint32_t GetWritingUnits(const CVolumePlan*) const override { return writing; }

    int32_t pgcs = 0;
    uint32_t planning = 0;
    uint32_t navigation = 0;
    uint32_t writing = 0;
};

}  // namespace lumora::testing
