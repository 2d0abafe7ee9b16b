// Where the stage object passes a build's stage starts and progress reports on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "build/media_script_progress.h"

namespace lumora {

/// The receiver of everything the stage object (CMainUI) announces during a build.
class CFeedBackThreadBase {
  public:
    virtual ~CFeedBackThreadBase() = default;
    /// Stage 2 begins.
    virtual void OnBuildStart() = 0;
    /// Stage 2 begins, or the stage object is asked to show its feedback.
    virtual void Show() = 0;
    /// Stage 18 begins, or the stage object is told the build ended.
    virtual void OnBuildEnd() = 0;
    /// The range of the overall percentage (stage 0: 0 to 100).
    virtual void SetTotalRange(int32_t low, int32_t high) = 0;
    /// The overall percentage.
    virtual void SetTotalValue(uint16_t percent) = 0;
    /// The range of the current stage's value (0 to 100).
    virtual void SetRange(int32_t low, int32_t high) = 0;
    /// The current stage's value: 0 at a stage start, then whole percents.
    virtual void SetValue(int32_t value) = 0;
    /// Stages 2, 3 and 4 begin: the chance to stop before the stage's work.
    virtual void CheckStop() = 0;
    /// Stage 2 begins.
    virtual void OnBusy() = 0;
    /// Stages 0, 1 and 18 begin.
    virtual void OnIdle() = 0;
    /// The stage's status text.
    virtual void SetStatusText(std::string_view text) = 0;
    /// The last status text the receiver keeps, if any.
    virtual std::string GetStatusText() const = 0;
    /// After every stage start and most progress reports (always with 1).
    virtual void Refresh(int32_t flag) = 0;
};

/// The build's feedback: stage values and stop checks reach the caller's progress object, and a
/// stop answer raises CControlException.
class DVDVolumeBuilderFeedBack : public CFeedBackThreadBase {
  public:
    /// The progress object is not owned and must outlive the feedback; null reports nothing.
    explicit DVDVolumeBuilderFeedBack(MediaScript::Progress* progress) : progress_(progress) {}

    void OnBuildStart() override {}
    void Show() override {}
    void OnBuildEnd() override {}
    void SetTotalRange(int32_t, int32_t) override {}
    void SetTotalValue(uint16_t) override {}
    void SetRange(int32_t low, int32_t high) override;
    void SetValue(int32_t value) override;
    void CheckStop() override;
    void OnBusy() override {}
    void OnIdle() override {}
    void SetStatusText(std::string_view text) override;
    std::string GetStatusText() const override { return {}; }
    void Refresh(int32_t) override {}

  private:
    void ReportOrStop(float fraction);

    MediaScript::Progress* progress_;
    int32_t low_ = 0;
    int32_t high_ = 0;
};

}  // namespace lumora
