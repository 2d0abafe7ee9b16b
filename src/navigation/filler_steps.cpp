#include "navigation/filler_steps.h"

#include "navigation/pgc_filler.h"
#include "navigation/vmg_filler.h"
#include "navigation/vts_filler.h"
#include "runtime/errors.h"

namespace lumora {

DVDNavigationFillerSteps::DVDNavigationFillerSteps() = default;
DVDNavigationFillerSteps::~DVDNavigationFillerSteps() = default;

void DVDNavigationFillerSteps::BeginVMG(CVolumePlan& plan) {
    // A run that failed earlier leaves its filler behind; a new run starts from its own.
    vmg_ = std::make_unique<CVMGFiller>(plan);
    vmg_->SetProgramChainFiller(MakeProgramChainFiller(plan));
    vmg_->FirstPass();
}

void DVDNavigationFillerSteps::FillVTS(CVolumePlan& plan, uint32_t titleSet) {
    CVTSFiller filler(plan, titleSet);
    filler.SetProgramChainFiller(MakeProgramChainFiller(plan));
    filler.Run();
}

void DVDNavigationFillerSteps::FinishVMG() {
    if (!vmg_) ThrowError("Internal error: the video manager's second pass ran before its first.");
    std::unique_ptr<CVMGFiller> vmg = std::move(vmg_);
    vmg->SecondPass();
}

void RegisterDVDNavigationFillers() {
    static DVDNavigationFillerSteps steps;
    RegisterNavigationFillerSteps(&steps);
}

}  // namespace lumora
