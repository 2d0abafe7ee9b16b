// A cell address table: where each cell piece of a domain's VOBs lies.
#pragma once

#include <cstdint>
#include <vector>

#include "records/record.h"

namespace lumora {

/// Cell address table header (8 bytes).
class C_ADTI : public Record<C_ADTI, 8> {
  public:
    BSPAtom VOB_Ns;    ///< VOBs of the domain; set by the navigation builder
    BSPAtom C_ADT_EA;  ///< end address, 12 per piece + 7; set by Layout

    template <class V>
    void Declare(V& v) {
        v.Field(VOB_Ns, "VOB_Ns", 16);
        v.Skip(16);
        v.Field(C_ADT_EA, "C_ADT_EA", 32);
    }
};

/// One cell piece (12 bytes).
class CPI : public Record<CPI, 12> {
    LUMORA_RECORD_VALUE(CPI)
    BSPAtom C_VOB_IDN;
    BSPAtom C_IDN;
    BSPAtom C_SA;  ///< start sector of the piece
    BSPAtom C_EA;  ///< end sector of the piece

    template <class V>
    void Declare(V& v) {
        v.Field(C_VOB_IDN, "C_VOB_IDN", 16);
        v.Field(C_IDN, "C_IDN", 8);
        v.Skip(8);
        v.Field(C_SA, "C_SA", 32);
        v.Field(C_EA, "C_EA", 32);
    }
};

/// Cell address table: header, then 12 bytes per cell piece; the count follows from the end
/// address.
class C_ADT : public Record<C_ADT, 8> {
    LUMORA_RECORD_VALUE(C_ADT)
    lumora::C_ADTI C_ADTI;
    std::vector<lumora::CPI> CPI;

    template <class V>
    void Declare(V& v) {
        v.Member(C_ADTI, "C_ADTI");
    }
    template <class V>
    void Vectors(V& v) {
        v.Vector(CPI, "CPI");
    }
    void AttachElements() {
        record_detail::AttachVector(CPI, CAdtCountFromEnd(C_ADTI.C_ADT_EA.Get()), this);
    }
    /// Stores the end address; returns offset + 8 + 12 per piece.
    std::uint32_t Layout(std::uint32_t offset, BSPMolecule* holder) {
        parent = holder;
        C_ADTI.C_ADT_EA.SetChecked(12 * std::uint64_t{CPI.size()} + 7,
                                   "End address of a cell address table");
        return LayoutElements(offset + kSize);
    }
};

using VMGM_C_ADTI = C_ADTI;
using VMGM_CPI = CPI;
using VMGM_C_ADT = C_ADT;

}  // namespace lumora
