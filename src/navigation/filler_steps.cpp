/*
 * Provides the navigation run's steps by building one filler per step, each given a program chain
 * filler made for the plan. Only the video manager filler lives across steps. BeginVMG creates it
 * and runs the first pass; FinishVMG takes it and runs the second, so BeginVMG must come first.
 * The audio fillers each run once per call on their part of the audio volume.
 */
#include "navigation/filler_steps.h"

#include "navigation/amg_filler.h"
#include "navigation/asv_filler.h"
#include "navigation/ats_filler.h"
#include "navigation/pgc_filler.h"
#include "navigation/video_ats_filler.h"
#include "navigation/vmg_filler.h"
#include "navigation/vts_filler.h"
#include "planning/volume_plan.h"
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
    // Title sets are numbered from 1 here; at() throws for a number past the plan's title sets.
    CVTSNode& node = plan.VTSNodes().at(titleSet - 1);
    // Only a title set with a nonzero ATS number gets its audio title set information filled,
    // taken from its VTSI.
    if (node.ATSNumber() != 0) FillVideoTitleSetATSI(node.GetVTSI(), node.GetATSI());
}

void DVDNavigationFillerSteps::FinishVMG() {
    if (!vmg_) ThrowError("Internal error: the video manager's second pass ran before its first.");
    // Moving the filler out first releases it when this returns or throws, so a repeated FinishVMG
    // fails the check above.
    std::unique_ptr<CVMGFiller> vmg = std::move(vmg_);
    vmg->SecondPass();
}

void DVDNavigationFillerSteps::FillASVS(CVolumePlan& plan) {
    CASVFiller(plan.AudioVolume().ASVS()).Run();
}

void DVDNavigationFillerSteps::FillATS(CVolumePlan& plan, uint32_t index) {
    CATSFiller(plan.AudioVolume().ATSPlans().at(index)).Run();
}

void DVDNavigationFillerSteps::FillAMG(CVolumePlan& plan) {
    CAMGFiller filler(plan);
    filler.SetProgramChainFiller(MakeProgramChainFiller(plan));
    filler.Run();
}

void RegisterDVDNavigationFillers() {
    // A single process-wide instance is built on the first call; later calls register the same one
    // again.
    static DVDNavigationFillerSteps steps;
    RegisterNavigationFillerSteps(&steps);
}

}  // namespace lumora
