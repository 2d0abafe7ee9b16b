#include "navigation/navulator.h"

#include "planning/volume_plan.h"
#include "runtime/errors.h"

namespace lumora {

namespace {

NavigationFillerSteps* registered_steps = nullptr;

}  // namespace

NavigationFillerSteps* RegisterNavigationFillerSteps(NavigationFillerSteps* steps) {
    NavigationFillerSteps* previous = registered_steps;
    registered_steps = steps;
    return previous;
}

Navulator::Navulator() : steps_(registered_steps) {}

void Navulator::Run(CVolumePlan& plan, ProgressRange progress) {
    if (steps_ == nullptr) throw BR_X(kDomainBR, 1, "No navigation fillers are registered.");
    if (plan.HasAudioTitleSets()) {
        throw BR_X(kDomainBR, 1, "The navigation of an audio zone is not supported.");
    }
    const uint32_t titleSets = plan.VTSCount();
    ProgressStepper stepper(progress, titleSets + 1, 1);
    steps_->BeginVMG(plan);
    stepper.Step();
    for (uint32_t n = 1; n <= titleSets; ++n) {
        steps_->FillVTS(plan, n);
        stepper.Step();
    }
    steps_->FinishVMG();
}

}  // namespace lumora
