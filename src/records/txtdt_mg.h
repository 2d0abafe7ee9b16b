// The text data manager of the video manager: item texts per language.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "records/it_txt.h"
#include "records/record.h"

namespace lumora {

/// Text data manager header (20 bytes).
class TXTDT_MGI : public Record<TXTDT_MGI, 20> {
  public:
    std::array<BSPAtom, 12> identifier;  ///< one byte each
    BSPAtom TXTDT_LU_Ns;                 ///< language units; set by Layout
    BSPAtom TXTDT_MG_EA;                 ///< end address; set by the navigation builder

    template <class V>
    void Declare(V& v) {
        v.Fields(identifier, "identifier", 8);
        v.Skip(16);
        v.Field(TXTDT_LU_Ns, "TXTDT_LU_Ns", 16);
        v.Field(TXTDT_MG_EA, "TXTDT_MG_EA", 32);
    }
};

/// Search pointer of one text-data language unit (8 bytes).
class TXTDT_LU_SRP : public Record<TXTDT_LU_SRP, 8> {
    LUMORA_RECORD_VALUE(TXTDT_LU_SRP)
    BSPAtom TXTDT_LCD;    ///< language code
    BSPAtom CHRS;         ///< character set
    BSPAtom TXTDT_LU_SA;  ///< from the manager's first byte; set by the navigation builder

    template <class V>
    void Declare(V& v) {
        v.Field(TXTDT_LCD, "TXTDT_LCD", 16);
        v.Skip(8);
        v.Field(CHRS, "CHRS", 8);
        v.Field(TXTDT_LU_SA, "TXTDT_LU_SA", 32);
    }
};

/// Language unit end address (4 bytes).
class TXTDT_LUI : public Record<TXTDT_LUI, 4> {
  public:
    BSPAtom TXTDT_LU_EA;  ///< set by Layout

    template <class V>
    void Declare(V& v) {
        v.Skip(16);
        v.Field(TXTDT_LU_EA, "TXTDT_LU_EA", 16);
    }
};

/// Number of item text search pointers (4 bytes).
class TXTDTI : public Record<TXTDTI, 4> {
  public:
    BSPAtom IT_TXTDT_SRP_Ns;  ///< set by Layout

    template <class V>
    void Declare(V& v) {
        v.Field(IT_TXTDT_SRP_Ns, "IT_TXTDT_SRP_Ns", 16);
        v.Skip(16);
    }
};

/// Search pointer of one item text (4 bytes).
class IT_TXTDT_SRP : public Record<IT_TXTDT_SRP, 4> {
    LUMORA_RECORD_VALUE(IT_TXTDT_SRP)
    BSPAtom IDCD;       ///< item code
    BSPAtom IT_TXT_SA;  ///< start of the item's text, as the navigation builder counts it

    template <class V>
    void Declare(V& v) {
        v.Field(IDCD, "IDCD", 8);
        v.Skip(8);
        v.Field(IT_TXT_SA, "IT_TXT_SA", 16);
    }
};

/// One text-data language unit: 208 bytes, item text search pointers, then the text bytes.
class TXTDT_LU : public Record<TXTDT_LU, 208> {
    LUMORA_RECORD_VALUE(TXTDT_LU)
    lumora::TXTDT_LUI TXTDT_LUI;
    std::array<BSPAtom, 100> textPointers;  ///< filled by the navigation builder
    lumora::TXTDTI TXTDTI;
    std::vector<lumora::IT_TXTDT_SRP> IT_TXTDT_SRP;
    std::vector<lumora::IT_TXT> IT_TXT;

    template <class V>
    void Declare(V& v) {
        v.Member(TXTDT_LUI, "TXTDT_LUI");
        v.Fields(textPointers, "textPointers", 16);
        v.Member(TXTDTI, "TXTDTI");
    }
    template <class V>
    void Vectors(V& v) {
        v.Vector(IT_TXTDT_SRP, "IT_TXTDT_SRP");
        v.Vector(IT_TXT, "IT_TXT");
    }
    void AttachElements();
    /// Stores the item count and the end address, refusing a unit too long for its 16-bit end
    /// address; returns offset + 208 + 4 per item + the text bytes.
    std::uint32_t Layout(std::uint32_t offset, BSPMolecule* holder);
};

/// Text data manager: header, a search pointer and a unit per language.
class TXTDT_MG : public Record<TXTDT_MG, 20> {
    LUMORA_RECORD_VALUE(TXTDT_MG)
    lumora::TXTDT_MGI TXTDT_MGI;
    std::vector<lumora::TXTDT_LU_SRP> TXTDT_LU_SRP;
    std::vector<lumora::TXTDT_LU> TXTDT_LU;

    template <class V>
    void Declare(V& v) {
        v.Member(TXTDT_MGI, "TXTDT_MGI");
    }
    template <class V>
    void Vectors(V& v) {
        v.Vector(TXTDT_LU_SRP, "TXTDT_LU_SRP");
        v.Vector(TXTDT_LU, "TXTDT_LU");
    }
    void AttachElements();
    /// Stores the number of language units; refuses search pointers and units that disagree in
    /// number.
    std::uint32_t Layout(std::uint32_t offset, BSPMolecule* holder);
};

}  // namespace lumora
