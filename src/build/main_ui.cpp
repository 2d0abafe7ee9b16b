/*
 * Turns numbered build-stage announcements into calls on an attached feedback and keeps an overall
 * percentage as a base plus per-unit spans. HandleStage looks up the stage's entry to set base and
 * span and runs stage-specific work: idle/busy/start/end events and reading unit counts. Its tail
 * divides the span by the unit count, sends the overall value and resets the stage value; status
 * text and a refresh follow. SetProgress then reports the stage's percent, and during writing each
 * report also advances the base by one span. With no feedback attached, every operation returns at
 * once.
 */
#include "build/main_ui.h"

#include <cmath>
#include <iterator>

#include "runtime/messages.h"

namespace lumora {
namespace {

constexpr uint32_t kLastFieldStage = kStageCompleted;
// Stage n's text is looked up under message code -(800 + n).
constexpr int32_t kStageMessageBase = 800;

constexpr const char* kStageTexts[] = {
    "Please specify a project...",
    "Ready. Push START to continue.",
    "Reading Authoring Script...",
    "Initializing Format Server...",
    "Verifying Authoring Script...",
    "Analysing Authoring Script...",
    "Planning project...",
    "Planning project: BLOCKS",
    "Planning project: VOB",
    "Planning project: VIDEO",
    "Planning project: VOBU",
    "Planning project: AUDIO/SPU",
    "Planning project: INTERLEAVING",
    "Planning project: MULTIPLEXING",
    "Planning project: Audio Zone",
    "Building navigation information...",
    "Verifying navigation information...",
    "Writing DVD data...",
    "Project completed.",
    "Build terminated in error.",
};

// Base and span a stage sets on entry; a negative value leaves the field as it is.
struct StageEntry {
    float base;
    float span;
};

// For example stage 6 sets base 20 and span 30; planning stages 7 to 14 leave both; stage 0 leaves
// base as is.
constexpr StageEntry kStageEntries[] = {
    {-1, 0},  {0, 0},   {0, 0},   {5, 0},   {10, 0},  {15, 0},  {20, 30},
    {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1},
    {-1, -1}, {50, 5},  {55, 5},  {60, 40}, {100, 0},
};

// Both asserts keep the tables lined up with the BuildStage numbers.
static_assert(std::size(kStageTexts) == kStageFailed + 1);
static_assert(std::size(kStageEntries) == kLastFieldStage + 1);

bool IsPlanningSubstage(uint32_t stage) {
    return stage >= kStagePlanningBlocks && stage <= kStagePlanningAudioZone;
}

}  // namespace

const char* DefaultStageText(uint32_t stage) {
    return stage < std::size(kStageTexts) ? kStageTexts[stage] : nullptr;
}

std::string StageText(uint32_t stage) {
    const char* fallback = DefaultStageText(stage);
    if (!fallback) return {};
    // Stage 5 looks up code -805, falling back to its default text.
    const int32_t code = -(kStageMessageBase + static_cast<int32_t>(stage));
    return CErrorMessageFinder::Instance().GetHighLevelText(code, fallback);
}

CMainUI& CMainUI::Instance() {
    static CMainUI instance;
    return instance;
}

CFeedBackThreadBase* CMainUI::SetFeedback(CFeedBackThreadBase* feedback) {
    CFeedBackThreadBase* previous = feedback_;
    feedback_ = feedback;
    return previous;
}

const CStageCounts* CMainUI::SetCounts(const CStageCounts* counts) {
    const CStageCounts* previous = counts_;
    counts_ = counts;
    return previous;
}

// Assigning a fresh object also clears the feedback and counts pointers.
void CMainUI::Reset() {
    *this = CMainUI();
}

uint16_t CMainUI::BaseValue() const {
    // Truncated toward zero, low 16 bits kept; fmod keeps a base grown without bound defined.
    const double whole = std::trunc(static_cast<double>(base_));
    if (!std::isfinite(whole)) return 0;
    return static_cast<uint16_t>(static_cast<int32_t>(std::fmod(whole, 65536.0)));
}

void CMainUI::HandleStage(uint32_t stage, const AVTree* script, const CVolumePlan* plan) {
    if (!feedback_) return;
    // Only the low 16 bits count, so 0x10006 is treated as stage 6.
    stage &= 0xFFFF;
    // Stage 19 and any higher number skip the field updates and get only status text and a
    // refresh.
    if (stage <= kLastFieldStage) {
        EnterStage(stage, script, plan);
        SendStageTail(stage);
    }
    if (DefaultStageText(stage)) feedback_->SetStatusText(StageText(stage));
    feedback_->Refresh(1);
}

void CMainUI::EnterStage(uint32_t stage, const AVTree* script, const CVolumePlan* plan) {
    announced_ = stage;
    // Planning stages leave stage_ at 6, so progress reports still drive the planning value.
    if (!IsPlanningSubstage(stage)) stage_ = stage;
    const StageEntry& entry = kStageEntries[stage];
    if (entry.base >= 0) base_ = entry.base;
    if (entry.span >= 0) span_ = entry.span;
    switch (stage) {
        case kStageNoProject:
            feedback_->SetTotalRange(0, 100);
            feedback_->OnIdle();
            break;
        case kStageReady:
            feedback_->OnIdle();
            break;
        case kStageReadingScript:
            feedback_->OnBuildStart();
            feedback_->Show();
            feedback_->OnBusy();
            break;
        case kStageAnalysingScript:
            // Without a counts source, every count reads as 0.
            scriptPGCs_ = counts_ ? counts_->GetPGCCount(script) : 0;
            break;
        case kStagePlanning:
            planningUnits_ = counts_ ? counts_->GetPlanningUnits(plan) : 0;
            navigationUnits_ = counts_ ? counts_->GetNavigationUnits(plan) : 0;
            units_ = static_cast<float>(planningUnits_);
            break;
        case kStageBuildingNavigation:
        case kStageVerifyingNavigation:
            units_ = static_cast<float>(navigationUnits_);
            break;
        case kStageWriting:
            writingUnits_ = counts_ ? counts_->GetWritingUnits(plan) : 0;
            units_ = static_cast<float>(writingUnits_);
            break;
        case kStageCompleted:
            feedback_->OnBuildEnd();
            feedback_->OnIdle();
            break;
        default:
            break;
    }
}

void CMainUI::SendStageTail(uint32_t stage) {
    switch (stage) {
        case kStageReadingScript:
        case kStageFormatServer:
        case kStageVerifyingScript:
            feedback_->SetTotalValue(BaseValue());
            feedback_->CheckStop();
            return;
        case kStagePlanning:
        case kStageBuildingNavigation:
        case kStageVerifyingNavigation:
        case kStageWriting:
            // Planning's span 30 over 3 units gives 10 per unit; a unit count of 0 leaves the span
            // whole.
            if (units_ > 0) span_ /= units_;
            [[fallthrough]];
        case kStageNoProject:
        case kStageReady:
        case kStageAnalysingScript:
        case kStageCompleted:
            feedback_->SetTotalValue(BaseValue());
            break;
        default:
            break;
    }
    // Stages 2 to 4 return before this; planning stages 7 to 14 reach it and reset the stage value
    // to 0.
    feedback_->SetRange(0, 100);
    feedback_->SetValue(0);
}

void CMainUI::EndBuild() {
    if (feedback_) feedback_->OnBuildEnd();
}

void CMainUI::ShowFeedback() {
    if (feedback_) feedback_->Show();
}

void CMainUI::Refresh() {
    if (feedback_) feedback_->Refresh(1);
}

void CMainUI::SetProgress(float fraction) {
    if (!feedback_) return;
    if (fraction >= 0.0f && fraction <= 1.0f) {
        // 0.5 gives 50; a fraction outside 0 to 1 keeps the last percent, which is still reported.
        percent_ = static_cast<uint32_t>(fraction * 100.0f) & 0xFFFF;
    }
    switch (stage_) {
        case kStageReadingScript:
        case kStageFormatServer:
            feedback_->Refresh(1);
            break;
        case kStageWriting:
            // Each report during writing counts as one unit: base 60, span 40 over 4 units climbs
            // by 10 per report.
            Advance();
            [[fallthrough]];
        case kStagePlanning:
        case kStageBuildingNavigation:
        case kStageVerifyingNavigation:
            feedback_->SetValue(static_cast<int32_t>(percent_));
            feedback_->Refresh(1);
            break;
        default:
            break;
    }
}

void CMainUI::Advance() {
    // The base has no cap, so BaseValue wraps it into 16 bits.
    base_ += span_;
    if (feedback_) feedback_->SetTotalValue(BaseValue());
}

void TickleImplBaseUI::Tickle(double fraction) {
    // The fraction is narrowed to float before reaching the stage object.
    if (ui_) ui_->SetProgress(static_cast<float>(fraction));
}

void TickleImplBaseUI::Finish() {
    if (ui_) ui_->Refresh();
}

}  // namespace lumora
