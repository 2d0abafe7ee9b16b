/*
 * Drives the navigation run through the filler steps held in one file-scope pointer. A navulator
 * copies that pointer when it is built. The base steps refuse every audio zone step with the same
 * error.
 */
#include "navigation/navulator.h"

#include "planning/volume_plan.h"
#include "runtime/errors.h"

namespace lumora {

namespace {

NavigationFillerSteps* registered_steps = nullptr;

[[noreturn]] void RefuseAudioZone() {
    throw BR_X(kDomainBR, 1, "The navigation of an audio zone is not supported.");
}

}  // namespace

NavigationFillerSteps* RegisterNavigationFillerSteps(NavigationFillerSteps* steps) {
    NavigationFillerSteps* previous = registered_steps;
    registered_steps = steps;
    return previous;
}

void NavigationFillerSteps::FillASVS(CVolumePlan&) {
    RefuseAudioZone();
}

void NavigationFillerSteps::FillATS(CVolumePlan&, uint32_t) {
    RefuseAudioZone();
}

void NavigationFillerSteps::FillAMG(CVolumePlan&) {
    RefuseAudioZone();
}

// The registration is read here, so steps registered later do not reach this navulator.
Navulator::Navulator() : steps_(registered_steps) {}

void Navulator::Run(CVolumePlan& plan, ProgressRange progress) {
    if (steps_ == nullptr) throw BR_X(kDomainBR, 1, "No navigation fillers are registered.");
    const bool audioZone = plan.HasAudioTitleSets();
    // The audio still video set and the audio title sets are filled before the video manager's
    // first pass.
    if (audioZone) {
        if (plan.AudioVolume().ASVS().CountItems() != 0) steps_->FillASVS(plan);
        for (uint32_t i = 0; i < plan.AudioVolume().ATSPlanCount(); ++i) steps_->FillATS(plan, i);
    }
    const uint32_t titleSets = plan.VTSCount();
    // There is one step per title set plus one for the first pass: 3 title sets give 4.
    ProgressStepper stepper(progress, titleSets + 1, 1);
    steps_->BeginVMG(plan);
    stepper.Step();
    for (uint32_t n = 1; n <= titleSets; ++n) {
        steps_->FillVTS(plan, n);
        stepper.Step();
    }
    steps_->FinishVMG();
    // The audio manager comes only after the video manager's second pass.
    if (audioZone) steps_->FillAMG(plan);
}

}  // namespace lumora
