// The program chain information table of an audio title set.
#pragma once

#include <cstdint>
#include <vector>

#include "records/ats_pgc.h"
#include "records/record.h"

namespace lumora {

/// Table header (8 bytes).
class ATS_PGCITI : public Record<ATS_PGCITI, 8> {
  public:
    BSPAtom ATS_PGCI_SRP_Ns;  ///< program chains; set by Layout
    BSPAtom ATS_PGCIT_EA;     ///< end address; set by the navigation builder

    template <class V>
    void Declare(V& v) {
        v.Field(ATS_PGCI_SRP_Ns, "ATS_PGCI_SRP_Ns", 16);
        v.Skip(16);
        v.Field(ATS_PGCIT_EA, "ATS_PGCIT_EA", 32);
    }
};

/// Program chain category (4 bytes).
class ATS_PGC_CAT : public Record<ATS_PGC_CAT, 4> {
  public:
    BSPAtom entry;        ///< 1 for a program chain that begins a title
    BSPAtom titleNumber;  ///< from 1, in program chain order
    BSPAtom blockMode;    ///< 0 none, 1 first, 3 last of a block
    BSPAtom blockType;    ///< 1 coding mode, 2 channel class, 3 both differ
    BSPAtom channelClass;
    BSPAtom codingMode;  ///< a DvdAudioCoding

    template <class V>
    void Declare(V& v) {
        v.Field(entry, "entry", 1);
        v.Field(titleNumber, "titleNumber", 7);
        v.Field(blockMode, "blockMode", 2);
        v.Field(blockType, "blockType", 2);
        v.Field(channelClass, "channelClass", 4);
        v.Field(codingMode, "codingMode", 8);
        v.Skip(8);
    }
};

/// Search pointer of one program chain (8 bytes).
class ATS_PGCI_SRP : public Record<ATS_PGCI_SRP, 8> {
    LUMORA_RECORD_VALUE(ATS_PGCI_SRP)
    lumora::ATS_PGC_CAT ATS_PGC_CAT;
    BSPAtom ATS_PGC_SA;  ///< from the table's first byte; set by the navigation builder

    template <class V>
    void Declare(V& v) {
        v.Member(ATS_PGC_CAT, "ATS_PGC_CAT");
        v.Field(ATS_PGC_SA, "ATS_PGC_SA", 32);
    }
};

/// Program chain information table: header, a search pointer and a program chain each.
class ATS_PGCIT : public Record<ATS_PGCIT, 8> {
    LUMORA_RECORD_VALUE(ATS_PGCIT)
    lumora::ATS_PGCITI ATS_PGCITI;
    std::vector<lumora::ATS_PGCI_SRP> ATS_PGCI_SRP;
    std::vector<lumora::ATS_PGC> ATS_PGC;

    template <class V>
    void Declare(V& v) {
        v.Member(ATS_PGCITI, "ATS_PGCITI");
    }
    template <class V>
    void Vectors(V& v) {
        v.Vector(ATS_PGCI_SRP, "ATS_PGCI_SRP");
        v.Vector(ATS_PGC, "ATS_PGC");
    }
    void AttachElements() {
        const std::uint32_t chains = ATS_PGCITI.ATS_PGCI_SRP_Ns.Get();
        record_detail::AttachVector(ATS_PGCI_SRP, chains, this);
        record_detail::AttachVector(ATS_PGC, chains, this);
    }
    /// Stores the number of program chains and lays each out; refuses search pointers and
    /// program chains that disagree in number.
    std::uint32_t Layout(std::uint32_t offset, BSPMolecule* holder);
};

}  // namespace lumora
