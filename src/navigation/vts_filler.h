// Fills one title set's information from the volume plan and the script.
#pragma once

#include <cstdint>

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

    /// Fills the management table, the part-of-title search pointers and the VOBU address maps,
    /// then lays the record out (Layout).
    void Run();

  private:
    void FillManagementTable();
    void FillPartsOfTitle();
    void FillAddressMaps();
    void LayOut();

    uint32_t number_;
    CVolumePlan& plan_;
};

}  // namespace lumora
