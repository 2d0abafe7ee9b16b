// The menu program chain language-unit table of a title set.
#pragma once

#include <cstdint>
#include <vector>

#include "records/pgci.h"
#include "records/record.h"
#include "records/vmgm_pgci_ut.h"

namespace lumora {

/// Language-unit table header (8 bytes).
class VTSM_PGCI_UTI : public Record<VTSM_PGCI_UTI, 8> {
  public:
    BSPAtom VTSM_LU_Ns;       ///< language units; set by Layout
    BSPAtom VTSM_PGCI_UT_EA;  ///< end address; set by the navigation builder

    template <class V>
    void Declare(V& v) {
        v.Field(VTSM_LU_Ns, "VTSM_LU_Ns", 16);
        v.Skip(16);
        v.Field(VTSM_PGCI_UT_EA, "VTSM_PGCI_UT_EA", 32);
    }
};

/// Menus present in a language unit (1 byte); menu ID m sets bit 10 - m.
class VTSM_EXST : public Record<VTSM_EXST, 1> {
  public:
    BSPAtom rootMenu;
    BSPAtom subpictureMenu;
    BSPAtom audioMenu;
    BSPAtom angleMenu;
    BSPAtom partOfTitleMenu;

    template <class V>
    void Declare(V& v) {
        v.Field(rootMenu, "rootMenu", 1);
        v.Field(subpictureMenu, "subpictureMenu", 1);
        v.Field(audioMenu, "audioMenu", 1);
        v.Field(angleMenu, "angleMenu", 1);
        v.Field(partOfTitleMenu, "partOfTitleMenu", 1);
        v.Skip(3);
    }
};

/// Search pointer of one language unit (8 bytes).
class VTSM_LU_SRP : public Record<VTSM_LU_SRP, 8> {
    LUMORA_RECORD_VALUE(VTSM_LU_SRP)
    BSPAtom LCD;  ///< language code, two ISO 639 letters
    lumora::VTSM_EXST VTSM_EXST;
    BSPAtom VTSM_LU_SA;  ///< from the table's first byte; set by the navigation builder

    template <class V>
    void Declare(V& v) {
        v.Field(LCD, "LCD", 16);
        v.Skip(8);
        v.Member(VTSM_EXST, "VTSM_EXST");
        v.Field(VTSM_LU_SA, "VTSM_LU_SA", 32);
    }
};

/// Language unit header (8 bytes).
class VTSM_LUI : public Record<VTSM_LUI, 8> {
  public:
    BSPAtom VTSM_PGCI_SRP_Ns;  ///< program chains of the unit; set by Layout
    BSPAtom VTSM_LU_EA;        ///< end address; set by the navigation builder

    template <class V>
    void Declare(V& v) {
        v.Field(VTSM_PGCI_SRP_Ns, "VTSM_PGCI_SRP_Ns", 16);
        v.Skip(16);
        v.Field(VTSM_LU_EA, "VTSM_LU_EA", 32);
    }
};

/// Menu program chain category: the video manager's menus use the same layout.
using VTSM_PGC_CAT = VMGM_PGC_CAT;

/// Search pointer of one menu program chain (8 bytes).
class VTSM_PGCI_SRP : public Record<VTSM_PGCI_SRP, 8> {
    LUMORA_RECORD_VALUE(VTSM_PGCI_SRP)
    lumora::VTSM_PGC_CAT VTSM_PGC_CAT;
    BSPAtom VTSM_PGCI_SA;  ///< from the language unit's first byte; set by the navigation builder

    template <class V>
    void Declare(V& v) {
        v.Member(VTSM_PGC_CAT, "VTSM_PGC_CAT");
        v.Field(VTSM_PGCI_SA, "VTSM_PGCI_SA", 32);
    }
};

/// One language unit: header, a search pointer and a program chain per menu program chain.
class VTSM_LU : public Record<VTSM_LU, 8> {
    LUMORA_RECORD_VALUE(VTSM_LU)
    lumora::VTSM_LUI VTSM_LUI;
    std::vector<lumora::VTSM_PGCI_SRP> VTSM_PGCI_SRP;
    std::vector<lumora::PGCI> PGCI;

    template <class V>
    void Declare(V& v) {
        v.Member(VTSM_LUI, "VTSM_LUI");
    }
    template <class V>
    void Vectors(V& v) {
        v.Vector(VTSM_PGCI_SRP, "VTSM_PGCI_SRP");
        v.Vector(PGCI, "PGCI");
    }
    void AttachElements();
    /// Stores the number of program chains; refuses search pointers and program chains that
    /// disagree in number.
    std::uint32_t Layout(std::uint32_t offset, BSPMolecule* holder);
};

/// Menu program chain language-unit table: header, a search pointer and a unit per language.
class VTSM_PGCI_UT : public Record<VTSM_PGCI_UT, 8> {
    LUMORA_RECORD_VALUE(VTSM_PGCI_UT)
    lumora::VTSM_PGCI_UTI VTSM_PGCI_UTI;
    std::vector<lumora::VTSM_LU_SRP> VTSM_LU_SRP;
    std::vector<lumora::VTSM_LU> VTSM_LU;

    template <class V>
    void Declare(V& v) {
        v.Member(VTSM_PGCI_UTI, "VTSM_PGCI_UTI");
    }
    template <class V>
    void Vectors(V& v) {
        v.Vector(VTSM_LU_SRP, "VTSM_LU_SRP");
        v.Vector(VTSM_LU, "VTSM_LU");
    }
    void AttachElements();
    /// Stores the number of language units; refuses search pointers and units that disagree
    /// in number.
    std::uint32_t Layout(std::uint32_t offset, BSPMolecule* holder);
};

}  // namespace lumora
