// Fills one program chain information record from its planned program chain and the script.
#pragma once

#include <cstdint>

#include "editors/pgc_editor.h"
#include "navigation/program_chain_fill.h"

namespace lumora {

class CVolumePlan;
class DomainVideoFormatCache;
class PGCI;
class PGCNode;

/// The program chain filler: general information, command table, program map, cell playback
/// and cell position tables of one PGCI, from the plan node and the script's "PGC" element of
/// the node's reference. The record is bound and cleared by the caller.
class CPGCFiller {
  public:
    /// Binds the plan, the record, the planned program chain (its reference names the script's
    /// program chain), the time code kind (ntsc: 30-frame) and the domain kind (1 video manager,
    /// 2 title set, 3 audio manager). An unknown reference fails with the script's error.
    CPGCFiller(CVolumePlan& plan, PGCI& pgci, PGCNode& planPGC, bool ntsc, int32_t domainKind);

    /// Keeps the video format of each domain asked in the cache (not owned), so that the chains
    /// filled after this one do not open their domain's first video stream again.
    void SetVideoFormatCache(DomainVideoFormatCache* cache) { cache_ = cache; }

    /// Runs the time map check, then fills the general information, the command table, the
    /// program map and the cell tables; a chain without cells ends with an all-zero palette.
    void Fill();

    /// Takes time search away (through recorded script writes) from every chain but a
    /// sequential title chain of a "TT_TY" 0 title that plays at least one "timeInterval".
    void CheckTimeMapInterval();

  private:
    void FillGeneralInformation();
    void FillStreamControls();
    void FillNavigationControl();
    void FillPalette();
    void FillCommandTable();
    void FillProgramMap();
    void FillCellTables();
    void CheckPalette();

    CVolumePlan& plan_;
    PGCI& pgci_;
    PGCNode& node_;
    PGCEditor pgc_;
    bool ntsc_;
    int32_t domain_kind_;
    DomainVideoFormatCache* cache_ = nullptr;
};

/// What a navigation run hands the video manager and title set fillers: each program chain
/// goes through a CPGCFiller on the plan; the chains share one video format cache.
PGCFillFunction MakeProgramChainFiller(CVolumePlan& plan);

}  // namespace lumora
