// The title program chain table of a title set.
#pragma once

#include <cstdint>
#include <vector>

#include "records/pgci.h"
#include "records/record.h"

namespace lumora {

/// Table header (8 bytes).
class VTS_PGCITI : public Record<VTS_PGCITI, 8> {
  public:
    BSPAtom VTS_PGCI_SRP_Ns;  ///< program chains; set by Layout
    BSPAtom VTS_PGCIT_EA;     ///< end address; set by the navigation builder

    template <class V>
    void Declare(V& v) {
        v.Field(VTS_PGCI_SRP_Ns, "VTS_PGCI_SRP_Ns", 16);
        v.Skip(16);
        v.Field(VTS_PGCIT_EA, "VTS_PGCIT_EA", 32);
    }
};

/// Title program chain category (4 bytes).
class VTS_PGC_CAT : public Record<VTS_PGC_CAT, 4> {
  public:
    BSPAtom entry;        ///< 1 = entry program chain of a title
    BSPAtom titleNumber;  ///< title of the set this chain belongs to; default 1
    BSPAtom blockMode;    ///< 0 none, 1 first, 2 middle, 3 last chain of a parental block
    BSPAtom blockType;    ///< 1 parental block
    BSPAtom parentalMask;

    template <class V>
    void Declare(V& v) {
        v.Field(entry, "entry", 1);
        v.Field(titleNumber, "titleNumber", 7, 1);
        v.Field(blockMode, "blockMode", 2);
        v.Field(blockType, "blockType", 2);
        v.Skip(4);
        v.Field(parentalMask, "parentalMask", 16);
    }
};

/// Search pointer of one title program chain (8 bytes).
class VTS_PGCI_SRP : public Record<VTS_PGCI_SRP, 8> {
    LUMORA_RECORD_VALUE(VTS_PGCI_SRP)
    lumora::VTS_PGC_CAT VTS_PGC_CAT;
    BSPAtom VTS_PGCI_SA;  ///< from the table's first byte; set by the navigation builder

    template <class V>
    void Declare(V& v) {
        v.Member(VTS_PGC_CAT, "VTS_PGC_CAT");
        v.Field(VTS_PGCI_SA, "VTS_PGCI_SA", 32);
    }
};

/// Title program chain table: header, a search pointer and a program chain per title chain.
class VTS_PGCIT : public Record<VTS_PGCIT, 8> {
    LUMORA_RECORD_VALUE(VTS_PGCIT)
    lumora::VTS_PGCITI VTS_PGCITI;
    std::vector<lumora::VTS_PGCI_SRP> VTS_PGCI_SRP;
    std::vector<lumora::PGCI> PGCI;

    template <class V>
    void Declare(V& v) {
        v.Member(VTS_PGCITI, "VTS_PGCITI");
    }
    template <class V>
    void Vectors(V& v) {
        v.Vector(VTS_PGCI_SRP, "VTS_PGCI_SRP");
        v.Vector(PGCI, "PGCI");
    }
    void AttachElements();
    /// Stores the number of program chains; refuses search pointers and program chains that
    /// disagree in number.
    std::uint32_t Layout(std::uint32_t offset, BSPMolecule* holder);
};

}  // namespace lumora
