// The navigation run of a build: every information record of the volume plan filled and laid
// out, domain by domain, before anything is written.
#pragma once
#include <cstdint>

#include "runtime/progress.h"

namespace lumora {

class CVolumePlan;

/// The fillers the navigation run drives, one operation per step of the run. The title set
/// fillers read what the video manager's first pass wrote, and the second pass reads the laid-out
/// size of every title set, so the run calls them in a fixed order.
class NavigationFillerSteps {
  public:
    virtual ~NavigationFillerSteps() = default;
    /// Makes the video manager filler (CVMGFiller) on the plan and runs its first pass.
    virtual void BeginVMG(CVolumePlan& plan) = 0;
    /// Makes the filler of title set n (CVTSFiller, 1-based), runs it and lets it go.
    virtual void FillVTS(CVolumePlan& plan, uint32_t titleSet) = 0;
    /// Runs the second pass of the video manager filler that BeginVMG made, then lets it go.
    virtual void FinishVMG() = 0;
    /// Fills the audio still video set (CASVFiller); steps without audio fillers refuse it.
    virtual void FillASVS(CVolumePlan& plan);
    /// Fills the audio title set of the plan record (CATSFiller, index from 0); steps without
    /// audio fillers refuse it.
    virtual void FillATS(CVolumePlan& plan, uint32_t index);
    /// Fills the audio manager (CAMGFiller) last of all; steps without it refuse the audio zone.
    virtual void FillAMG(CVolumePlan& plan);
};

/// Installs the filler steps (null removes them) and answers the ones they replaced; they are not
/// owned and must outlive their registration.
NavigationFillerSteps* RegisterNavigationFillerSteps(NavigationFillerSteps* steps);

/// Registers filler steps for as long as it lives, then restores the previous ones.
class ScopedNavigationFillerSteps {
  public:
    explicit ScopedNavigationFillerSteps(NavigationFillerSteps& steps)
        : previous_(RegisterNavigationFillerSteps(&steps)) {}
    ~ScopedNavigationFillerSteps() { RegisterNavigationFillerSteps(previous_); }
    ScopedNavigationFillerSteps(const ScopedNavigationFillerSteps&) = delete;
    ScopedNavigationFillerSteps& operator=(const ScopedNavigationFillerSteps&) = delete;

  private:
    NavigationFillerSteps* previous_;
};

/// The navigation builder of one build; holds nothing beyond a run.
class Navulator {
  public:
    /// Runs the registered filler steps; without any the run raises an internal error.
    Navulator();
    /// Runs the given steps, which must outlive the navulator.
    explicit Navulator(NavigationFillerSteps& steps) : steps_(&steps) {}

    /// Fills every information record of the plan: with an audio zone the still video set (when
    /// it has stills) and each audio title set first; then the video manager's first pass, each
    /// title set in order, the second pass, and with an audio zone the audio manager last.
    /// Progress advances by one step after the first pass and after each title set, out of
    /// (title sets + 1). Failures pass through unchanged.
    void Run(CVolumePlan& plan, ProgressRange progress);

  private:
    NavigationFillerSteps* steps_;
};

}  // namespace lumora
