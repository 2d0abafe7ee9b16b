// One program chain of an audio title set: its tracks, its cells and the stills it shows.
#pragma once

#include <cstdint>
#include <vector>

#include "records/record.h"

namespace lumora {

/// Program and cell counts (4 bytes).
class ATS_PGC_CNT : public Record<ATS_PGC_CNT, 4> {
  public:
    BSPAtom programs;  ///< set by Layout
    BSPAtom cells;     ///< set by Layout

    template <class V>
    void Declare(V& v) {
        v.Skip(17);
        v.Field(programs, "programs", 7);
        v.Field(cells, "cells", 8);
    }
};

/// General information of the program chain (16 bytes).
class ATS_PGC_GI : public Record<ATS_PGC_GI, 16> {
  public:
    lumora::ATS_PGC_CNT ATS_PGC_CNT;
    BSPAtom playbackTime;   ///< 90 kHz units
    BSPAtom programsStart;  ///< the navigation builder stores 16
    BSPAtom cellsStart;     ///< the navigation builder stores 16 + 20 per program
    BSPAtom stillsStart;    ///< from the program chain's first byte, 0 = no stills; set by Layout

    template <class V>
    void Declare(V& v) {
        v.Member(ATS_PGC_CNT, "ATS_PGC_CNT");
        v.Field(playbackTime, "playbackTime", 32);
        v.Skip(16);
        v.Field(programsStart, "programsStart", 16);
        v.Field(cellsStart, "cellsStart", 16);
        v.Field(stillsStart, "stillsStart", 16);
    }
};

/// Program category (4 bytes).
class ATS_PG_CNT : public Record<ATS_PG_CNT, 4> {
  public:
    BSPAtom discontinuity1;  ///< 1 for the first program and where the track does not continue
    BSPAtom discontinuity2;
    BSPAtom field0a;
    BSPAtom field0b;
    BSPAtom field1a;
    BSPAtom field1b;
    BSPAtom field1c;
    BSPAtom field2;  ///< as the 16-bit field of the track's simple audio play pointer

    template <class V>
    void Declare(V& v) {
        v.Field(discontinuity1, "discontinuity1", 1);
        v.Field(discontinuity2, "discontinuity2", 1);
        v.Field(field0a, "field0a", 3);
        v.Field(field0b, "field0b", 3);
        v.Skip(2);
        v.Field(field1a, "field1a", 1);
        v.Field(field1b, "field1b", 1);
        v.Field(field1c, "field1c", 4);
        v.Field(field2, "field2", 16);
    }
};

/// One program (track) of the program chain (20 bytes).
class ATS_PGI : public Record<ATS_PGI, 20> {
    LUMORA_RECORD_VALUE(ATS_PGI)
    lumora::ATS_PG_CNT ATS_PG_CNT;
    BSPAtom entryCell;  ///< 1 + the cells of the earlier programs
    BSPAtom start;
    BSPAtom length;
    BSPAtom thirdValue;

    template <class V>
    void Declare(V& v) {
        v.Member(ATS_PG_CNT, "ATS_PG_CNT");
        v.Field(entryCell, "entryCell", 8);
        v.Skip(8);
        v.Field(start, "start", 32);
        v.Field(length, "length", 32);
        v.Field(thirdValue, "thirdValue", 32);
        v.Skip(16);
    }
};

/// Cell type (1 byte).
class ATS_C_TY : public Record<ATS_C_TY, 1> {
  public:
    BSPAtom cellType;
    BSPAtom field;

    template <class V>
    void Declare(V& v) {
        v.Field(cellType, "cellType", 2);
        v.Skip(2);
        v.Field(field, "field", 4);
    }
};

/// Playback information of one cell (12 bytes).
class ATS_C_PBI : public Record<ATS_C_PBI, 12> {
    LUMORA_RECORD_VALUE(ATS_C_PBI)
    BSPAtom cellNumber;
    lumora::ATS_C_TY ATS_C_TY;
    BSPAtom firstSector;
    BSPAtom lastSector;

    template <class V>
    void Declare(V& v) {
        v.Field(cellNumber, "cellNumber", 8);
        v.Member(ATS_C_TY, "ATS_C_TY");
        v.Skip(16);
        v.Field(firstSector, "firstSector", 32);
        v.Field(lastSector, "lastSector", 32);
    }
};

/// Display mode of a program's stills (1 byte).
class ASV_DMOD : public Record<ASV_DMOD, 1> {
  public:
    BSPAtom field;
    BSPAtom displayMode;  ///< selects the form of the stills' display time

    template <class V>
    void Declare(V& v) {
        v.Skip(4);
        v.Field(field, "field", 2);
        v.Field(displayMode, "displayMode", 2);
    }
};

/// Where one program's stills lie in the still-video table (6 bytes).
class ATS_PG_ASV_PBI_SRP : public Record<ATS_PG_ASV_PBI_SRP, 6> {
    LUMORA_RECORD_VALUE(ATS_PG_ASV_PBI_SRP)
    BSPAtom stillVideoNumber;
    lumora::ASV_DMOD ASV_DMOD;
    BSPAtom firstStill;    ///< offset of the first still from the table's first byte
    BSPAtom lastStillEnd;  ///< offset of the last byte of the last still

    template <class V>
    void Declare(V& v) {
        v.Field(stillVideoNumber, "stillVideoNumber", 8);
        v.Member(ASV_DMOD, "ASV_DMOD");
        v.Field(firstStill, "firstStill", 16);
        v.Field(lastStillEnd, "lastStillEnd", 16);
    }
};

/// Playback information of one still (10 bytes).
class ATS_ASV_PBI : public Record<ATS_ASV_PBI, 10> {
    LUMORA_RECORD_VALUE(ATS_ASV_PBI)
    BSPAtom stillNumber;
    BSPAtom forceSelect;
    BSPAtom position;
    BSPAtom displayTime;  ///< mode 0: 90 kHz time; mode 1: maximum and minimum duration
    BSPAtom startEffectMode;
    BSPAtom startEffectTime;
    BSPAtom endEffectMode;
    BSPAtom endEffectTime;

    template <class V>
    void Declare(V& v) {
        v.Field(stillNumber, "stillNumber", 8);
        v.Skip(8);
        v.Field(forceSelect, "forceSelect", 8);
        v.Field(position, "position", 8);
        v.Field(displayTime, "displayTime", 32);
        v.Field(startEffectMode, "startEffectMode", 4);
        v.Field(startEffectTime, "startEffectTime", 4);
        v.Field(endEffectMode, "endEffectMode", 4);
        v.Field(endEffectTime, "endEffectTime", 4);
    }
};

/// The programs of a program chain; their count lives in the holding program chain.
class ATS_PGIT : public Record<ATS_PGIT, 0> {
    LUMORA_RECORD_VALUE(ATS_PGIT)
    std::vector<lumora::ATS_PGI> ATS_PGI;

    template <class V>
    void Declare(V&) {}
    template <class V>
    void Vectors(V& v) {
        v.Vector(ATS_PGI, "ATS_PGI");
    }
    void AttachElements();
    /// Stores the number of programs in the holding program chain.
    std::uint32_t Layout(std::uint32_t offset, BSPMolecule* holder);
};

/// The cells of a program chain; their count lives in the holding program chain.
class ATS_C_PBIT : public Record<ATS_C_PBIT, 0> {
    LUMORA_RECORD_VALUE(ATS_C_PBIT)
    std::vector<lumora::ATS_C_PBI> ATS_C_PBI;

    template <class V>
    void Declare(V&) {}
    template <class V>
    void Vectors(V& v) {
        v.Vector(ATS_C_PBI, "ATS_C_PBI");
    }
    void AttachElements();
    /// Stores the number of cells in the holding program chain.
    std::uint32_t Layout(std::uint32_t offset, BSPMolecule* holder);
};

/// The still-video playback information: a search pointer per program, then the stills.
class ATS_ASV_PBIT : public Record<ATS_ASV_PBIT, 0> {
    LUMORA_RECORD_VALUE(ATS_ASV_PBIT)
    std::vector<lumora::ATS_PG_ASV_PBI_SRP> ATS_PG_ASV_PBI_SRP;
    std::vector<lumora::ATS_ASV_PBI> ATS_ASV_PBI;

    template <class V>
    void Declare(V&) {}
    template <class V>
    void Vectors(V& v) {
        v.Vector(ATS_PG_ASV_PBI_SRP, "ATS_PG_ASV_PBI_SRP");
        v.Vector(ATS_ASV_PBI, "ATS_ASV_PBI");
    }
    /// Sizes the search pointers by the holder's programs and the stills by the span the
    /// search pointers cover.
    void AttachElements();
    /// Stores the number of search pointers as the holder's number of programs.
    std::uint32_t Layout(std::uint32_t offset, BSPMolecule* holder);
};

/// The number of 10-byte stills between the smallest first still and the largest last still
/// end of the search pointers (0 when they cover nothing).
std::uint32_t AsvStillCount(const std::vector<ATS_PG_ASV_PBI_SRP>& pointers);

/// One audio program chain (16 bytes, then its programs, cells and still-video table).
class ATS_PGC : public Record<ATS_PGC, 16> {
    LUMORA_RECORD_VALUE(ATS_PGC)
    lumora::ATS_PGC_GI ATS_PGC_GI;
    lumora::ATS_PGIT ATS_PGIT;
    lumora::ATS_C_PBIT ATS_C_PBIT;
    std::vector<lumora::ATS_ASV_PBIT> ATS_ASV_PBIT;  ///< 0 or 1

    template <class V>
    void Declare(V& v) {
        v.Member(ATS_PGC_GI, "ATS_PGC_GI");
    }
    // The program and cell tables have no bytes of their own: their elements are written,
    // copied and cleared as the program chain's.
    template <class V>
    void Vectors(V& v) {
        v.Vector(ATS_PGIT.ATS_PGI, "ATS_PGI");
        v.Vector(ATS_C_PBIT.ATS_C_PBI, "ATS_C_PBI");
        v.Vector(ATS_ASV_PBIT, "ATS_ASV_PBIT");
    }
    void AttachElements();
    /// Stores the program and cell counts and the offset of the still-video table from the
    /// program chain's first byte (0 without one); refuses counts and offsets wider than their
    /// fields and still search pointers that differ in number from the programs.
    std::uint32_t Layout(std::uint32_t offset, BSPMolecule* holder);
};

}  // namespace lumora
