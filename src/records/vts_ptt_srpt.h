// The part-of-title search pointer table of a title set: where each chapter of each title
// starts, as a program chain and program number.
#pragma once

#include <cstdint>
#include <vector>

#include "records/record.h"

namespace lumora {

/// Table header (8 bytes).
class PTT_SRPTI : public Record<PTT_SRPTI, 8> {
  public:
    BSPAtom TTU_Ns;       ///< title units; set by Layout
    BSPAtom PTT_SRPT_EA;  ///< end address; set by Layout

    template <class V>
    void Declare(V& v) {
        v.Field(TTU_Ns, "TTU_Ns", 16);
        v.Skip(16);
        v.Field(PTT_SRPT_EA, "PTT_SRPT_EA", 32);
    }
};

/// Start of one title unit from the table's first byte (4 bytes).
class TTU_SRP : public Record<TTU_SRP, 4> {
    LUMORA_RECORD_VALUE(TTU_SRP)
    BSPAtom TTU_SA;

    template <class V>
    void Declare(V& v) {
        v.Field(TTU_SA, "TTU_SA", 32);
    }
};

/// Where one chapter starts (4 bytes).
class PTT_SRP : public Record<PTT_SRP, 4> {
    LUMORA_RECORD_VALUE(PTT_SRP)
    BSPAtom PGCN;  ///< title program chain holding the chapter
    BSPAtom PGN;   ///< program of that chain where the chapter starts

    template <class V>
    void Declare(V& v) {
        v.Field(PGCN, "PGCN", 16);
        v.Skip(8);
        v.Field(PGN, "PGN", 8);
    }
};

/// One title unit: the chapters of one title; its bytes are its chapters' bytes.
class TTU : public Record<TTU, 0> {
    LUMORA_RECORD_VALUE(TTU)
    std::vector<lumora::PTT_SRP> PTT_SRP;

    template <class V>
    void Declare(V&) {}
    template <class V>
    void Vectors(V& v) {
        v.Vector(PTT_SRP, "PTT_SRP");
    }
    /// Takes the number of chapters from the table's search pointers and end address, refusing
    /// more than a title can hold.
    void AttachElements();
};

/// Part-of-title search pointer table: header, a search pointer and a unit per title.
class VTS_PTT_SRPT : public Record<VTS_PTT_SRPT, 8> {
    LUMORA_RECORD_VALUE(VTS_PTT_SRPT)
    /// Titles one title set can hold.
    static constexpr std::uint32_t kMaxTitles = 99;
    /// Parts (chapters) one title can hold.
    static constexpr std::uint32_t kMaxParts = 999;

    lumora::PTT_SRPTI PTT_SRPTI;
    std::vector<lumora::TTU_SRP> TTU_SRP;
    std::vector<lumora::TTU> TTU;

    template <class V>
    void Declare(V& v) {
        v.Member(PTT_SRPTI, "PTT_SRPTI");
    }
    template <class V>
    void Vectors(V& v) {
        v.Vector(TTU_SRP, "TTU_SRP");
        v.Vector(TTU, "TTU");
    }
    /// Sizes both vectors from the title count, refusing more than kMaxTitles.
    void AttachElements();
    /// Stores the title count, every title unit's start and the end address (all counted from
    /// the table's first byte); returns the offset after the table.
    std::uint32_t Layout(std::uint32_t offset, BSPMolecule* holder);
};

}  // namespace lumora
