// Fills the audio still video set information ("AUDIO_SV.IFO") from the still-video set plan.
#pragma once

#include <cstdint>

namespace lumora {

class ASVSPlan;
class ASVSI;

/// The filler of the audio still video set: units, attributes, palette and address map, then
/// the layout and the set's sector count in the plan.
class CASVFiller {
  public:
    /// Binds the plan and its information record.
    explicit CASVFiller(ASVSPlan& plan);

    /// Refuses, before anything is written, more than 99 units and a still farther than 16 bits
    /// of sectors from its unit's first still; then FillASVUI, FillASV_ADMAP and LayoutASVSI.
    void Run();

    /// Identifier, unit count, one attribute entry per attribute record, the palette and the
    /// unit entries; every still of a unit must share its attribute index ("Video attribute
    /// inconsistancy in ASVU.").
    void FillASVUI();
    /// One entry per still: its sector less that of its unit's first still.
    void FillASV_ADMAP();
    /// The still-video object's first and last sector, and the set's sector count in the plan
    /// (packs + twice the information file's sectors + 18).
    void LayoutASVSI();

  private:
    void CheckLimits() const;

    ASVSPlan& plan_;
    ASVSI& asvsi_;
};

}  // namespace lumora
