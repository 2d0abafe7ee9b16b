// One program chain: general information and its optional tables.
#pragma once

#include <cstdint>
#include <vector>

#include "records/pgc_gi.h"
#include "records/pgc_tables.h"
#include "records/record.h"

namespace lumora {

/// A program chain (236 bytes, then each present table); each table vector holds 0 or 1.
class PGCI : public Record<PGCI, 236> {
    LUMORA_RECORD_VALUE(PGCI)
    lumora::PGC_GI PGC_GI;
    std::vector<lumora::PGC_CMDT> PGC_CMDT;
    std::vector<lumora::PGC_PGMAP> PGC_PGMAP;
    std::vector<lumora::C_PBIT> C_PBIT;
    std::vector<lumora::C_POSIT> C_POSIT;

    template <class V>
    void Declare(V& v) {
        v.Member(PGC_GI, "PGC_GI");
    }
    template <class V>
    void Vectors(V& v) {
        v.Vector(PGC_CMDT, "PGC_CMDT");
        v.Vector(PGC_PGMAP, "PGC_PGMAP");
        v.Vector(C_PBIT, "C_PBIT");
        v.Vector(C_POSIT, "C_POSIT");
    }
    void AttachElements();
    /// Stores the table start offsets and the program and cell counts; returns offset + the
    /// program chain's bytes.
    std::uint32_t Layout(std::uint32_t offset, BSPMolecule* holder);
};

}  // namespace lumora
