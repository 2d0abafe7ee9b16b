// The audio text data manager of the audio manager: item texts per language.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "records/it_txt.h"
#include "records/record.h"

namespace lumora {

/// Audio text data manager header (20 bytes).
class ATXTDT_MGI : public Record<ATXTDT_MGI, 20> {
  public:
    std::array<BSPAtom, 12> identifier;  ///< "DVDATXTDT-MG", one byte each
    BSPAtom ATXTDT_LU_Ns;                ///< language units; set by Layout
    BSPAtom ATXTDT_MG_EA;                ///< end address; set by the navigation builder

    template <class V>
    void Declare(V& v) {
        v.Fields(identifier, "identifier", 8);
        v.Skip(16);
        v.Field(ATXTDT_LU_Ns, "ATXTDT_LU_Ns", 16);
        v.Field(ATXTDT_MG_EA, "ATXTDT_MG_EA", 32);
    }
};

/// Search pointer of one language unit (8 bytes).
class ATXTDT_LU_SRP : public Record<ATXTDT_LU_SRP, 8> {
    LUMORA_RECORD_VALUE(ATXTDT_LU_SRP)
    BSPAtom TXTDT_LCD;     ///< language code
    BSPAtom CHRS;          ///< character set
    BSPAtom ATXTDT_LU_SA;  ///< from the manager's first byte; set by the navigation builder

    template <class V>
    void Declare(V& v) {
        v.Field(TXTDT_LCD, "TXTDT_LCD", 16);
        v.Skip(8);
        v.Field(CHRS, "CHRS", 8);
        v.Field(ATXTDT_LU_SA, "ATXTDT_LU_SA", 32);
    }
};

/// Language unit end address (4 bytes).
class ATXTDT_LUI : public Record<ATXTDT_LUI, 4> {
  public:
    BSPAtom ATXTDT_LU_EA;  ///< set by Layout

    template <class V>
    void Declare(V& v) {
        v.Skip(16);
        v.Field(ATXTDT_LU_EA, "ATXTDT_LU_EA", 16);
    }
};

/// Number of item search pointers (4 bytes).
class ATXTDTI : public Record<ATXTDTI, 4> {
  public:
    BSPAtom IT_ATXT_SRP_Ns;  ///< set by Layout

    template <class V>
    void Declare(V& v) {
        v.Field(IT_ATXT_SRP_Ns, "IT_ATXT_SRP_Ns", 16);
        v.Skip(16);
    }
};

/// Search pointer of one item text (4 bytes).
class IT_ATXT_SRP : public Record<IT_ATXT_SRP, 4> {
    LUMORA_RECORD_VALUE(IT_ATXT_SRP)
    BSPAtom IDCD;        ///< item type code
    BSPAtom IT_ATXT_SA;  ///< start of the item's text from the first byte of ATXTDTI

    template <class V>
    void Declare(V& v) {
        v.Field(IDCD, "IDCD", 8);
        v.Skip(8);
        v.Field(IT_ATXT_SA, "IT_ATXT_SA", 16);
    }
};

/// One character of item text.
using IT_ATXT = IT_TXT;

/// One language unit: 46 bytes, item search pointers, then the text bytes.
class ATXTDT_LU : public Record<ATXTDT_LU, 46> {
    LUMORA_RECORD_VALUE(ATXTDT_LU)
    lumora::ATXTDT_LUI ATXTDT_LUI;
    BSPAtom searchPointerStart;          ///< the navigation builder stores 46
    std::array<BSPAtom, 9> groupTable1;  ///< per title group, the pointer opening it
    std::array<BSPAtom, 9> groupTable2;  ///< the same for groups with an audio-only form
    lumora::ATXTDTI ATXTDTI;
    std::vector<lumora::IT_ATXT_SRP> IT_ATXT_SRP;
    std::vector<lumora::IT_ATXT> IT_ATXT;

    template <class V>
    void Declare(V& v) {
        v.Member(ATXTDT_LUI, "ATXTDT_LUI");
        v.Field(searchPointerStart, "searchPointerStart", 16);
        v.Fields(groupTable1, "groupTable1", 16);
        v.Fields(groupTable2, "groupTable2", 16);
        v.Member(ATXTDTI, "ATXTDTI");
    }
    template <class V>
    void Vectors(V& v) {
        v.Vector(IT_ATXT_SRP, "IT_ATXT_SRP");
        v.Vector(IT_ATXT, "IT_ATXT");
    }
    void AttachElements();
    /// Stores the item count and the end address, refusing a unit too long for its 16-bit end
    /// address; returns offset + 46 + 4 per item + the text bytes.
    std::uint32_t Layout(std::uint32_t offset, BSPMolecule* holder);
};

/// Audio text data manager: header, a search pointer and a unit per language.
class ATXTDT_MG : public Record<ATXTDT_MG, 20> {
    LUMORA_RECORD_VALUE(ATXTDT_MG)
    lumora::ATXTDT_MGI ATXTDT_MGI;
    std::vector<lumora::ATXTDT_LU_SRP> ATXTDT_LU_SRP;
    std::vector<lumora::ATXTDT_LU> ATXTDT_LU;

    template <class V>
    void Declare(V& v) {
        v.Member(ATXTDT_MGI, "ATXTDT_MGI");
    }
    template <class V>
    void Vectors(V& v) {
        v.Vector(ATXTDT_LU_SRP, "ATXTDT_LU_SRP");
        v.Vector(ATXTDT_LU, "ATXTDT_LU");
    }
    void AttachElements();
    /// Stores the number of language units; refuses search pointers and units that disagree in
    /// number.
    std::uint32_t Layout(std::uint32_t offset, BSPMolecule* holder);
};

}  // namespace lumora
