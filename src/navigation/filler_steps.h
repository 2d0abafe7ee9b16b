// The navigation run's real steps: the video manager filler around the title set fillers, every
// program chain filled by the program chain filler.
#pragma once

#include <cstdint>
#include <memory>

#include "navigation/navulator.h"

namespace lumora {

class CVMGFiller;

/// Runs CVMGFiller's first pass, one CVTSFiller per title set (with the audio title set
/// information of a set that carries one) and the second pass, each with a CPGCFiller bound to
/// the plan for its program chains; CASVFiller and one CATSFiller per audio title set before them,
/// CAMGFiller after them.
class DVDNavigationFillerSteps : public NavigationFillerSteps {
  public:
    DVDNavigationFillerSteps();
    ~DVDNavigationFillerSteps() override;

    void BeginVMG(CVolumePlan& plan) override;
    void FillVTS(CVolumePlan& plan, uint32_t titleSet) override;
    void FinishVMG() override;
    void FillASVS(CVolumePlan& plan) override;
    void FillATS(CVolumePlan& plan, uint32_t index) override;
    void FillAMG(CVolumePlan& plan) override;

  private:
    std::unique_ptr<CVMGFiller> vmg_;
};

/// Registers one process-wide DVDNavigationFillerSteps, so that Navulator() finds it.
void RegisterDVDNavigationFillers();

}  // namespace lumora
