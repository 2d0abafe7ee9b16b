// Fills the information of one audio title set ("ATS_nn_0.IFO") from its plan.
#pragma once

#include <cstdint>

namespace lumora {

class ATSI;
class ATSPlan;
class ATS_ASV_PBI;
class CAPGCNode;
class CDListNode;

/// The filler of one audio title set: the attribute tables, one audio program chain per planned
/// chain with its programs, cells and display lists, then the layout and the set's sector count.
class CATSFiller {
  public:
    /// Field period passed to FillASV_PBI: display and effect times count in its units.
    static constexpr int64_t kFieldPeriod = 450450;

    /// Binds the plan record and its information record.
    explicit CATSFiller(ATSPlan& plan);

    /// Refuses, before anything is written, values their fields cannot hold (program and cell
    /// counts, display durations, effect modes and times), naming the key and the limit; then
    /// FillATSI_MAT, FillATS_PGCIT and LayoutATSI.
    void Run();

    /// Identifier, version, program chain table sector, one attribute entry per coding mode and
    /// one coefficient table per down-mix matrix.
    void FillATSI_MAT();
    /// Search pointers with title numbers and blocks, then each chain's programs, cells and
    /// display lists.
    void FillATS_PGCIT();
    /// Sectors of the information file and of the set; the plan's sector count.
    void LayoutATSI();

    /// The audio type code of the chain's first track; every track must give the same
    /// ("Inconsistent audio coding mode in PGC <name>").
    static uint32_t CheckCodingMode(const CAPGCNode& chain);

    /// Fills one display-list entry for its display timing and order.
    static void FillASV_PBI(ATS_ASV_PBI& entry, const CDListNode& item, int32_t home,
                            int32_t program, int32_t displayTiming, int32_t displayOrder,
                            int64_t fieldPeriod);

  private:
    void CheckLimits() const;
    uint32_t FillChain(const CAPGCNode& chain, uint32_t index);

    ATSPlan& plan_;
    ATSI& atsi_;
};

/// The 8-bit audio coding code of a coding mode's audio type: 5 gives 2, 6 gives 3, 7 to 9 give 0,
/// 10 and 11 give 1, 12 gives 5; another type raises "Unknown audio type.".
uint32_t AudioTypeCode(int32_t audioType);

}  // namespace lumora
