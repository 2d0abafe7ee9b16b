// A VOBU address map: the start sector of every VOBU of a domain.
#pragma once

#include <cstdint>
#include <vector>

#include "records/record.h"

namespace lumora {

/// VOBU address map header (4 bytes).
class VOBU_ADMAPI : public Record<VOBU_ADMAPI, 4> {
  public:
    BSPAtom VOBU_ADMAP_EA;  ///< end address, 4 per entry + 3; set by Layout

    template <class V>
    void Declare(V& v) {
        v.Field(VOBU_ADMAP_EA, "VOBU_ADMAP_EA", 32);
    }
};

/// The start sector of one VOBU (4 bytes).
class VOBU_AD : public Record<VOBU_AD, 4> {
    LUMORA_RECORD_VALUE(VOBU_AD)
    BSPAtom VOBU_SA;

    template <class V>
    void Declare(V& v) {
        v.Field(VOBU_SA, "VOBU_SA", 32);
    }
};

/// VOBU address map: header, then 4 bytes per VOBU; the count follows from the end address.
class VOBU_ADMAP : public Record<VOBU_ADMAP, 4> {
    LUMORA_RECORD_VALUE(VOBU_ADMAP)
    lumora::VOBU_ADMAPI VOBU_ADMAPI;
    std::vector<lumora::VOBU_AD> VOBU_AD;

    template <class V>
    void Declare(V& v) {
        v.Member(VOBU_ADMAPI, "VOBU_ADMAPI");
    }
    template <class V>
    void Vectors(V& v) {
        v.Vector(VOBU_AD, "VOBU_AD");
    }
    void AttachElements() {
        record_detail::AttachVector(VOBU_AD, AdmapCountFromEnd(VOBU_ADMAPI.VOBU_ADMAP_EA.Get()),
                                    this);
    }
    /// Stores the end address; returns offset + 4 + 4 per entry.
    std::uint32_t Layout(std::uint32_t offset, BSPMolecule* holder) {
        parent = holder;
        VOBU_ADMAPI.VOBU_ADMAP_EA.SetChecked(4 * std::uint64_t{VOBU_AD.size()} + 3,
                                             "End address of a VOBU address map");
        return LayoutElements(offset + kSize);
    }
};

using VMGM_VOBU_ADMAPI = VOBU_ADMAPI;
using VMGM_VOBU_AD = VOBU_AD;
using VMGM_VOBU_ADMAP = VOBU_ADMAP;

}  // namespace lumora
