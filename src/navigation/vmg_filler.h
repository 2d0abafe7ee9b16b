// Fills the video manager information of a volume plan in two passes: the tables before the
// title sets are filled, the layout and sectors after.
#pragma once

#include <cstddef>
#include <utility>

#include "navigation/program_chain_fill.h"

namespace lumora {

class CVolumePlan;
class VMGEditor;
class VMGI;

/// The video manager filler of one build: FirstPass before the title set fillers, SecondPass
/// after them (it needs each title set's sector count).
class CVMGFiller {
  public:
    /// Binds the plan, its script and its video manager record.
    explicit CVMGFiller(CVolumePlan& plan);

    /// Sets what fills each program chain (the program chain filler); without one, menu
    /// program chains get their search pointers and categories but stay cleared.
    void SetProgramChainFiller(PGCFillFunction fill) { fill_ = std::move(fill); }

    /// Refuses a volume past 99 title sets or titles and script values past their fields before
    /// anything is written, then fills the management table with its first-play program chain
    /// (its palette zeroed), the title search pointers, the menu program chains, the parental
    /// management table, the title set attributes, the text data manager, the menu attributes and
    /// the menu VOBU address map.
    void FirstPass();
    /// Lays the record out, places the title sets, sets each title's time play/search bit from
    /// the title set's program chains and clears the menu attributes of title sets without
    /// menu material.
    void SecondPass();

  private:
    void FillMenuAttributes(VMGEditor& vmg);
    void FillFirstPlay(VMGEditor& vmg, bool ntsc);
    void FillTitleSearchPointers();
    void FillParentalManagement();
    void SetTimeSearchProhibitions();

    CVolumePlan& plan_;
    VMGI& vmgi_;
    PGCFillFunction fill_;
};

}  // namespace lumora
