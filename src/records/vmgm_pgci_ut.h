// The menu program chain language-unit table of the video manager.
#pragma once

#include <cstdint>
#include <vector>

#include "records/pgci.h"
#include "records/record.h"

namespace lumora {

/// Language-unit table header (8 bytes).
class VMGM_PGCI_UTI : public Record<VMGM_PGCI_UTI, 8> {
  public:
    BSPAtom LU_Ns;            ///< language units; set by Layout
    BSPAtom VMGM_PGCI_UT_EA;  ///< end address; set by the navigation builder

    template <class V>
    void Declare(V& v) {
        v.Field(LU_Ns, "LU_Ns", 16);
        v.Skip(16);
        v.Field(VMGM_PGCI_UT_EA, "VMGM_PGCI_UT_EA", 32);
    }
};

/// Menu existence flags of a language unit (1 byte).
class VMGM_EXST : public Record<VMGM_EXST, 1> {
  public:
    BSPAtom titleMenu;

    template <class V>
    void Declare(V& v) {
        v.Field(titleMenu, "titleMenu", 1);
        v.Skip(7);
    }
};

/// Search pointer of one language unit (8 bytes).
class VMGM_LU_SRP : public Record<VMGM_LU_SRP, 8> {
    LUMORA_RECORD_VALUE(VMGM_LU_SRP)
    BSPAtom LCD;  ///< language code
    lumora::VMGM_EXST VMGM_EXST;
    BSPAtom VMGM_LU_SA;  ///< from the table's first byte; set by the navigation builder

    template <class V>
    void Declare(V& v) {
        v.Field(LCD, "LCD", 16);
        v.Skip(8);
        v.Member(VMGM_EXST, "VMGM_EXST");
        v.Field(VMGM_LU_SA, "VMGM_LU_SA", 32);
    }
};

/// Language unit header (8 bytes).
class VMGM_LUI : public Record<VMGM_LUI, 8> {
  public:
    BSPAtom PGCI_SRP_Ns;  ///< program chains of the unit; set by Layout
    BSPAtom VMGM_LU_EA;   ///< end address; set by the navigation builder

    template <class V>
    void Declare(V& v) {
        v.Field(PGCI_SRP_Ns, "PGCI_SRP_Ns", 16);
        v.Skip(16);
        v.Field(VMGM_LU_EA, "VMGM_LU_EA", 32);
    }
};

/// Menu program chain category (4 bytes).
class VMGM_PGC_CAT : public Record<VMGM_PGC_CAT, 4> {
  public:
    BSPAtom entry;  ///< 1 = entry program chain of a menu
    BSPAtom menuId;
    BSPAtom blockMode;
    BSPAtom blockType;
    BSPAtom parentalMask;

    template <class V>
    void Declare(V& v) {
        v.Field(entry, "entry", 1);
        v.Skip(3);
        v.Field(menuId, "menuId", 4);
        v.Field(blockMode, "blockMode", 2);
        v.Field(blockType, "blockType", 2);
        v.Skip(4);
        v.Field(parentalMask, "parentalMask", 16);
    }
};

/// Search pointer of one menu program chain (8 bytes).
class VMGM_PGCI_SRP : public Record<VMGM_PGCI_SRP, 8> {
    LUMORA_RECORD_VALUE(VMGM_PGCI_SRP)
    lumora::VMGM_PGC_CAT VMGM_PGC_CAT;
    BSPAtom VMGM_PGCI_SA;  ///< from the language unit's first byte; set by the navigation builder

    template <class V>
    void Declare(V& v) {
        v.Member(VMGM_PGC_CAT, "VMGM_PGC_CAT");
        v.Field(VMGM_PGCI_SA, "VMGM_PGCI_SA", 32);
    }
};

/// One language unit: header, a search pointer and a program chain per menu program chain.
class VMGM_LU : public Record<VMGM_LU, 8> {
    LUMORA_RECORD_VALUE(VMGM_LU)
    lumora::VMGM_LUI VMGM_LUI;
    std::vector<lumora::VMGM_PGCI_SRP> VMGM_PGCI_SRP;
    std::vector<lumora::PGCI> PGCI;

    template <class V>
    void Declare(V& v) {
        v.Member(VMGM_LUI, "VMGM_LUI");
    }
    template <class V>
    void Vectors(V& v) {
        v.Vector(VMGM_PGCI_SRP, "VMGM_PGCI_SRP");
        v.Vector(PGCI, "PGCI");
    }
    void AttachElements();
    /// Stores the number of program chains; refuses search pointers and program chains that
    /// disagree in number.
    std::uint32_t Layout(std::uint32_t offset, BSPMolecule* holder);
};

/// Menu program chain language-unit table: header, a search pointer and a unit per language.
class VMGM_PGCI_UT : public Record<VMGM_PGCI_UT, 8> {
    LUMORA_RECORD_VALUE(VMGM_PGCI_UT)
    lumora::VMGM_PGCI_UTI VMGM_PGCI_UTI;
    std::vector<lumora::VMGM_LU_SRP> VMGM_LU_SRP;
    std::vector<lumora::VMGM_LU> VMGM_LU;

    template <class V>
    void Declare(V& v) {
        v.Member(VMGM_PGCI_UTI, "VMGM_PGCI_UTI");
    }
    template <class V>
    void Vectors(V& v) {
        v.Vector(VMGM_LU_SRP, "VMGM_LU_SRP");
        v.Vector(VMGM_LU, "VMGM_LU");
    }
    void AttachElements();
    /// Stores the number of language units; refuses search pointers and units that disagree in
    /// number.
    std::uint32_t Layout(std::uint32_t offset, BSPMolecule* holder);
};

}  // namespace lumora
