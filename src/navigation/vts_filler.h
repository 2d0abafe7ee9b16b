// Fills one title set's information from the volume plan and the script.
#pragma once

#include <cstdint>
#include <utility>

#include "navigation/program_chain_fill.h"

namespace lumora {

class CVolumePlan;

/// The filler of title set number n (from 1): run after the video manager's first pass, whose
/// title set attribute table it copies, and before its second pass, which needs the laid-out
/// title set's size.
class CVTSFiller {
  public:
    /// Binds the plan and title set number (1-based); a number outside the plan's title sets or
    /// the script's is an internal error.
    CVTSFiller(CVolumePlan& plan, uint32_t number);

    /// Sets what fills each program chain (the program chain filler); without one, program
    /// chains get their search pointers and categories but stay cleared.
    void SetProgramChainFiller(PGCFillFunction fill) { fill_ = std::move(fill); }

    /// Fills the management table, the part-of-title search pointers, the title and menu
    /// program chain tables, the time maps, the cell address tables and the VOBU address maps,
    /// then lays the record out.
    void Run();

  private:
    void FillManagementTable();
    void FillPartsOfTitle();
    void FillTitleChains();
    void FillMenuChains();
    void FillTimeMaps();
    void FillAddressMaps();
    void LayOut();

    uint32_t number_;
    CVolumePlan& plan_;
    PGCFillFunction fill_;
};

}  // namespace lumora
