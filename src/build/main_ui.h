// The process-wide stage object of a volume build: stage announcements, overall percentage and
// progress reports, passed on to the build's feedback.
#pragma once

#include <cstdint>
#include <string>

#include "build/feedback.h"
#include "runtime/progress.h"

namespace lumora {

class AVTree;
class CVolumePlan;

/// The stages a build announces, by number.
enum BuildStage : uint32_t {
    kStageNoProject = 0,
    kStageReady = 1,
    kStageReadingScript = 2,
    kStageFormatServer = 3,
    kStageVerifyingScript = 4,
    kStageAnalysingScript = 5,
    kStagePlanning = 6,
    kStagePlanningBlocks = 7,
    kStagePlanningVOB = 8,
    kStagePlanningVideo = 9,
    kStagePlanningVOBU = 10,
    kStagePlanningAudioSPU = 11,
    kStagePlanningInterleaving = 12,
    kStagePlanningMultiplexing = 13,
    kStagePlanningAudioZone = 14,
    kStageBuildingNavigation = 15,
    kStageVerifyingNavigation = 16,
    kStageWriting = 17,
    kStageCompleted = 18,
    kStageFailed = 19,
};

/// The counts the stage object reads from the script (stage 5) and the volume plan (stages 6 and
/// 17); the planning side implements it, and each may be given a null script or plan.
class CStageCounts {
  public:
    virtual ~CStageCounts() = default;
    /// Number of program chains of the script.
    virtual int32_t GetPGCCount(const AVTree* script) const = 0;
    /// 1 when the video-manager menus hold a VOB, plus per title set 1 and 1 more when its menus
    /// hold a program chain.
    virtual uint32_t GetPlanningUnits(const CVolumePlan* plan) const = 0;
    /// 1 plus the number of title sets.
    virtual uint32_t GetNavigationUnits(const CVolumePlan* plan) const = 0;
    /// Packs to be written: video-manager menus, every title set's titles and the audio zone.
    virtual uint32_t GetWritingUnits(const CVolumePlan* plan) const = 0;
};

/// Base of the stage object: its percentage fields and six operations that do nothing.
class CBaseUI {
  public:
    virtual ~CBaseUI() = default;
    /// Announces a stage; the script is read at stage 5, the plan at stages 6 and 17.
    virtual void HandleStage(uint32_t /*stage*/, const AVTree* /*script*/,
                             const CVolumePlan* /*plan*/) {}
    /// The build has ended.
    virtual void EndBuild() {}
    /// Asks the feedback to show itself.
    virtual void ShowFeedback() {}
    /// Asks the feedback to refresh.
    virtual void Refresh() {}
    /// The fraction (0 to 1) of the current stage's work done.
    virtual void SetProgress(float /*fraction*/) {}
    /// Moves the overall base on by one unit's span.
    virtual void Advance() {}

  protected:
    uint32_t percent_ = 0;  ///< last whole percent of the stage's work (low 16 bits used)
    float base_ = 0.0f;     ///< overall percent at the start of the current unit
};

/// The one stage object of the process; without a feedback it does nothing.
class CMainUI : public CBaseUI {
  public:
    /// The process-wide instance.
    static CMainUI& Instance();

    void HandleStage(uint32_t stage, const AVTree* script, const CVolumePlan* plan) override;
    void EndBuild() override;
    void ShowFeedback() override;
    void Refresh() override;
    void SetProgress(float fraction) override;
    void Advance() override;

    /// Attaches the feedback (not owned; null detaches); returns the one it replaces.
    CFeedBackThreadBase* SetFeedback(CFeedBackThreadBase* feedback);
    CFeedBackThreadBase* GetFeedback() const { return feedback_; }
    /// Installs where the counts come from (not owned; null counts 0); returns the former one.
    const CStageCounts* SetCounts(const CStageCounts* counts);

    /// The stage whose work the progress reports measure (planning stages 7 to 14 count as 6).
    uint32_t GetStage() const { return stage_; }
    /// The last stage announced, planning stages 7 to 14 included, so that a host's progress
    /// report can tell which part of the build it belongs to.
    uint32_t GetAnnouncedStage() const { return announced_; }
    float GetBase() const { return base_; }
    float GetSpan() const { return span_; }
    float GetUnits() const { return units_; }
    uint16_t GetPercent() const { return static_cast<uint16_t>(percent_); }
    int32_t GetScriptPGCCount() const { return scriptPGCs_; }
    uint32_t GetPlanningUnits() const { return planningUnits_; }
    uint32_t GetNavigationUnits() const { return navigationUnits_; }
    uint32_t GetWritingUnits() const { return writingUnits_; }

    /// Puts every field back to zero and detaches feedback and counts (tests start from here).
    void Reset();

  private:
    void EnterStage(uint32_t stage, const AVTree* script, const CVolumePlan* plan);
    void SendStageTail(uint32_t stage);
    uint16_t BaseValue() const;

    float units_ = 0.0f;
    float span_ = 0.0f;
    CFeedBackThreadBase* feedback_ = nullptr;
    const CStageCounts* counts_ = nullptr;
    uint32_t stage_ = 0;
    uint32_t announced_ = 0;
    int32_t scriptPGCs_ = 0;
    uint32_t navigationUnits_ = 0;
    uint32_t planningUnits_ = 0;
    uint32_t writingUnits_ = 0;
};

/// The default text of a stage (0 to 19), or null for any other number.
const char* DefaultStageText(uint32_t stage);

/// The stage text shown for a stage: the message files' 'HLer' -(800 + stage), else the default.
std::string StageText(uint32_t stage);

/// Attaches a feedback to the stage object for as long as it lives, then detaches it, also when
/// the build ends by an exception, so no report reaches a finished build's caller.
class ScopedBuildFeedback {
  public:
    explicit ScopedBuildFeedback(CFeedBackThreadBase* feedback, CMainUI& ui = CMainUI::Instance())
        : ui_(ui) {
        ui_.SetFeedback(feedback);
    }
    ~ScopedBuildFeedback() { ui_.SetFeedback(nullptr); }
    ScopedBuildFeedback(const ScopedBuildFeedback&) = delete;
    ScopedBuildFeedback& operator=(const ScopedBuildFeedback&) = delete;

  private:
    CMainUI& ui_;
};

/// A tickler over the stage object: a tickle is a progress report of the current stage, the finish
/// a refresh; with a null stage object both do nothing.
class TickleImplBaseUI : public TickleImplBase {
  public:
    explicit TickleImplBaseUI(CMainUI* ui) : ui_(ui) {}
    void Tickle(double fraction) override;
    void Finish() override;

  private:
    CMainUI* ui_;
};

}  // namespace lumora
