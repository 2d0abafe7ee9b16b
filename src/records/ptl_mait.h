// The parental management information table of the video manager.
#pragma once

#include <cstdint>
#include <vector>

#include "records/record.h"
#include "records/vmgi_mat_parts.h"

namespace lumora {

/// Parental management table header (8 bytes).
class PTL_MAITI : public Record<PTL_MAITI, 8> {
  public:
    BSPAtom PTL_Ns;  ///< countries, default 1; set by Layout
    lumora::VTS_Ns VTS_Ns;
    BSPAtom PTL_MAIT_EA;  ///< end address; set by the navigation builder

    template <class V>
    void Declare(V& v) {
        v.Field(PTL_Ns, "PTL_Ns", 16, 1);
        v.Member(VTS_Ns, "VTS_Ns");
        v.Field(PTL_MAIT_EA, "PTL_MAIT_EA", 32);
    }
};

/// Search pointer of one country's parental management information (8 bytes).
class PTL_MAI_SRP : public Record<PTL_MAI_SRP, 8> {
    LUMORA_RECORD_VALUE(PTL_MAI_SRP)
    BSPAtom CTY_CD;
    BSPAtom PTL_MAI_SA;  ///< from the table's first byte; set by the navigation builder

    template <class V>
    void Declare(V& v) {
        v.Field(CTY_CD, "CTY_CD", 16);
        v.Skip(16);
        v.Field(PTL_MAI_SA, "PTL_MAI_SA", 16);
        v.Skip(16);
    }
};

/// Parental identifier field of one title set at one level (2 bytes).
class PTL_ID_FLD_VTS : public Record<PTL_ID_FLD_VTS, 2> {
    LUMORA_RECORD_VALUE(PTL_ID_FLD_VTS)
    BSPAtom field;

    template <class V>
    void Declare(V& v) {
        v.Field(field, "field", 16);
    }
};

/// One parental level: the video manager's identifier field, then one per title set. The number
/// of title sets lives in the table header two holders up.
class PTL_LVLI : public Record<PTL_LVLI, 2> {
    LUMORA_RECORD_VALUE(PTL_LVLI)
    BSPAtom PTL_ID_FLD_VMG;
    std::vector<lumora::PTL_ID_FLD_VTS> PTL_ID_FLD_VTS;

    template <class V>
    void Declare(V& v) {
        v.Field(PTL_ID_FLD_VMG, "PTL_ID_FLD_VMG", 16);
    }
    template <class V>
    void Vectors(V& v) {
        v.Vector(PTL_ID_FLD_VTS, "PTL_ID_FLD_VTS");
    }
    void AttachElements();
    /// Stores its number of title sets in the table header.
    std::uint32_t Layout(std::uint32_t offset, BSPMolecule* holder);
};

/// One country's parental management information: eight levels (no bytes of its own).
class PTL_MAI : public Record<PTL_MAI, 0> {
    LUMORA_RECORD_VALUE(PTL_MAI)
    static constexpr std::size_t kLevels = 8;
    std::vector<lumora::PTL_LVLI> PTL_LVLI;  ///< stored from level 8 down to level 1

    template <class V>
    void Declare(V&) {}
    template <class V>
    void Vectors(V& v) {
        v.Vector(PTL_LVLI, "PTL_LVLI");
    }
    void AttachElements() { record_detail::AttachVector(PTL_LVLI, kLevels, this); }
};

/// Parental management information table: header, a search pointer and the information of each
/// country.
class PTL_MAIT : public Record<PTL_MAIT, 8> {
    LUMORA_RECORD_VALUE(PTL_MAIT)
    lumora::PTL_MAITI PTL_MAITI;
    std::vector<lumora::PTL_MAI_SRP> PTL_MAI_SRP;
    std::vector<lumora::PTL_MAI> PTL_MAI;

    template <class V>
    void Declare(V& v) {
        v.Member(PTL_MAITI, "PTL_MAITI");
    }
    template <class V>
    void Vectors(V& v) {
        v.Vector(PTL_MAI_SRP, "PTL_MAI_SRP");
        v.Vector(PTL_MAI, "PTL_MAI");
    }
    void AttachElements();
    /// Stores the counts of countries and title sets; refuses search pointers and countries,
    /// or levels, that disagree in number.
    std::uint32_t Layout(std::uint32_t offset, BSPMolecule* holder);
};

}  // namespace lumora
