// The menu program chain language-unit table of the audio manager.
#pragma once

#include <cstdint>
#include <vector>

#include "records/pgci.h"
#include "records/record.h"

namespace lumora {

/// Language-unit table header (8 bytes).
class AMGM_PGCI_UTI : public Record<AMGM_PGCI_UTI, 8> {
  public:
    BSPAtom LU_Ns;            ///< language units; set by Layout
    BSPAtom AMGM_PGCI_UT_EA;  ///< end address; set by the navigation builder

    template <class V>
    void Declare(V& v) {
        v.Field(LU_Ns, "LU_Ns", 16);
        v.Skip(16);
        v.Field(AMGM_PGCI_UT_EA, "AMGM_PGCI_UT_EA", 32);
    }
};

/// Menu existence flag of a language unit (1 byte).
class AMGM_EXST : public Record<AMGM_EXST, 1> {
  public:
    BSPAtom menuExists;  ///< default 1

    template <class V>
    void Declare(V& v) {
        v.Field(menuExists, "menuExists", 1, 1);
        v.Skip(7);
    }
};

/// Search pointer of one language unit (8 bytes).
class AMGM_LU_SRP : public Record<AMGM_LU_SRP, 8> {
    LUMORA_RECORD_VALUE(AMGM_LU_SRP)
    BSPAtom LCD;  ///< language code
    lumora::AMGM_EXST AMGM_EXST;
    BSPAtom AMGM_LU_SA;  ///< from the table's first byte; set by the navigation builder

    template <class V>
    void Declare(V& v) {
        v.Field(LCD, "LCD", 16);
        v.Skip(8);
        v.Member(AMGM_EXST, "AMGM_EXST");
        v.Field(AMGM_LU_SA, "AMGM_LU_SA", 32);
    }
};

/// Language unit header (8 bytes).
class AMGM_LUI : public Record<AMGM_LUI, 8> {
  public:
    BSPAtom PGCI_SRP_Ns;  ///< program chains of the unit; set by Layout
    BSPAtom AMGM_LU_EA;   ///< end address; set by the navigation builder

    template <class V>
    void Declare(V& v) {
        v.Field(PGCI_SRP_Ns, "PGCI_SRP_Ns", 16);
        v.Skip(16);
        v.Field(AMGM_LU_EA, "AMGM_LU_EA", 32);
    }
};

/// Menu program chain category (4 bytes).
class AMGM_PGC_CAT : public Record<AMGM_PGC_CAT, 4> {
  public:
    BSPAtom entry;  ///< 1 = entry program chain of the menu
    BSPAtom menuType;

    template <class V>
    void Declare(V& v) {
        v.Field(entry, "entry", 1);
        v.Skip(3);
        v.Field(menuType, "menuType", 4);
        v.Skip(24);
    }
};

/// Search pointer of one menu program chain (8 bytes).
class AMGM_PGCI_SRP : public Record<AMGM_PGCI_SRP, 8> {
    LUMORA_RECORD_VALUE(AMGM_PGCI_SRP)
    lumora::AMGM_PGC_CAT AMGM_PGC_CAT;
    BSPAtom AMGM_PGCI_SA;  ///< from the language unit's first byte; set by the navigation builder

    template <class V>
    void Declare(V& v) {
        v.Member(AMGM_PGC_CAT, "AMGM_PGC_CAT");
        v.Field(AMGM_PGCI_SA, "AMGM_PGCI_SA", 32);
    }
};

/// One language unit: header, a search pointer and a program chain per menu program chain.
class AMGM_LU : public Record<AMGM_LU, 8> {
    LUMORA_RECORD_VALUE(AMGM_LU)
    lumora::AMGM_LUI AMGM_LUI;
    std::vector<lumora::AMGM_PGCI_SRP> AMGM_PGCI_SRP;
    std::vector<lumora::PGCI> PGCI;

    template <class V>
    void Declare(V& v) {
        v.Member(AMGM_LUI, "AMGM_LUI");
    }
    template <class V>
    void Vectors(V& v) {
        v.Vector(AMGM_PGCI_SRP, "AMGM_PGCI_SRP");
        v.Vector(PGCI, "PGCI");
    }
    void AttachElements();
    /// Stores the number of program chains; refuses search pointers and program chains that
    /// disagree in number.
    std::uint32_t Layout(std::uint32_t offset, BSPMolecule* holder);
};

/// Menu program chain language-unit table: header, a search pointer and a unit per language.
class AMGM_PGCI_UT : public Record<AMGM_PGCI_UT, 8> {
    LUMORA_RECORD_VALUE(AMGM_PGCI_UT)
    lumora::AMGM_PGCI_UTI AMGM_PGCI_UTI;
    std::vector<lumora::AMGM_LU_SRP> AMGM_LU_SRP;
    std::vector<lumora::AMGM_LU> AMGM_LU;

    template <class V>
    void Declare(V& v) {
        v.Member(AMGM_PGCI_UTI, "AMGM_PGCI_UTI");
    }
    template <class V>
    void Vectors(V& v) {
        v.Vector(AMGM_LU_SRP, "AMGM_LU_SRP");
        v.Vector(AMGM_LU, "AMGM_LU");
    }
    void AttachElements();
    /// Stores the number of language units; refuses search pointers and units that disagree in
    /// number.
    std::uint32_t Layout(std::uint32_t offset, BSPMolecule* holder);
};

}  // namespace lumora
