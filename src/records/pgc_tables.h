// The tables that follow a program chain's general information: commands, program map,
// cell playback information and cell positions.
#pragma once

#include <cstdint>
#include <vector>

#include "records/pgc_gi.h"
#include "records/record.h"

namespace lumora {

/// One 8-byte navigation command.
class CMD : public Record<CMD, 8> {
    LUMORA_RECORD_VALUE(CMD)
    BSPAtom command;  ///< the 64-bit command word

    template <class V>
    void Declare(V& v) {
        v.Field(command, "command", 64);
    }
};

/// A pre-command, a post-command and a cell command are each one command word.
using PRE_CMD = CMD;
using POST_CMD = CMD;
using C_CMD = CMD;

/// Command table header (8 bytes).
class PGC_CMDTI : public Record<PGC_CMDTI, 8> {
  public:
    BSPAtom PRE_CMD_Ns;
    BSPAtom POST_CMD_Ns;
    BSPAtom C_CMD_Ns;
    BSPAtom PGC_CMDT_EA;  ///< offset of the table's last byte; set by the navigation builder

    template <class V>
    void Declare(V& v) {
        v.Field(PRE_CMD_Ns, "PRE_CMD_Ns", 16);
        v.Field(POST_CMD_Ns, "POST_CMD_Ns", 16);
        v.Field(C_CMD_Ns, "C_CMD_Ns", 16);
        v.Field(PGC_CMDT_EA, "PGC_CMDT_EA", 16);
    }
};

/// A program chain's command table: header, pre-, post- and cell commands.
class PGC_CMDT : public Record<PGC_CMDT, 8> {
    LUMORA_RECORD_VALUE(PGC_CMDT)
    lumora::PGC_CMDTI PGC_CMDTI;
    std::vector<lumora::PRE_CMD> PRE_CMD;
    std::vector<lumora::POST_CMD> POST_CMD;
    std::vector<lumora::C_CMD> C_CMD;

    template <class V>
    void Declare(V& v) {
        v.Member(PGC_CMDTI, "PGC_CMDTI");
    }
    template <class V>
    void Vectors(V& v) {
        v.Vector(PRE_CMD, "PRE_CMD");
        v.Vector(POST_CMD, "POST_CMD");
        v.Vector(C_CMD, "C_CMD");
    }
    void AttachElements();
    /// Stores the three command counts; returns offset + 8 + 8 per command.
    std::uint32_t Layout(std::uint32_t offset, BSPMolecule* holder);
};

/// The entry cell number of one program (1 byte).
class EN_CN : public Record<EN_CN, 1> {
    LUMORA_RECORD_VALUE(EN_CN)
    BSPAtom cell;  ///< cells are numbered from 1

    template <class V>
    void Declare(V& v) {
        v.Field(cell, "cell", 8);
    }
};

/// The program map: one entry cell number per program, padded to an even length. Its count
/// lives in the program chain that holds it.
class PGC_PGMAP : public Record<PGC_PGMAP, 0> {
    LUMORA_RECORD_VALUE(PGC_PGMAP)
    std::vector<lumora::EN_CN> EN_CN;

    template <class V>
    void Declare(V&) {}
    template <class V>
    void Vectors(V& v) {
        v.Vector(EN_CN, "EN_CN");
    }
    void AttachElements();
    /// Stores the number of programs in the holding program chain.
    std::uint32_t Layout(std::uint32_t offset, BSPMolecule* holder);
    std::uint32_t Size(std::uint32_t offset) const;
    void Write(ByteSink& sink, bool relayout = false);
};

/// Cell category (4 bytes).
class C_CAT : public Record<C_CAT, 4> {
  public:
    BSPAtom C_BLK_MODE;
    BSPAtom C_BLK_TY;
    BSPAtom seamlessPlayback;
    BSPAtom interleaved;
    BSPAtom stcDiscontinuity;
    BSPAtom seamlessAngleChange;
    BSPAtom playbackMode;
    BSPAtom accessRestricted;
    BSPAtom cellType;
    BSPAtom C_STILL_TM;
    BSPAtom C_CMD_NR;

    template <class V>
    void Declare(V& v) {
        v.Field(C_BLK_MODE, "C_BLK_MODE", 2);
        v.Field(C_BLK_TY, "C_BLK_TY", 2);
        v.Field(seamlessPlayback, "seamlessPlayback", 1);
        v.Field(interleaved, "interleaved", 1);
        v.Field(stcDiscontinuity, "stcDiscontinuity", 1);
        v.Field(seamlessAngleChange, "seamlessAngleChange", 1);
        v.Skip(1);
        v.Field(playbackMode, "playbackMode", 1);
        v.Field(accessRestricted, "accessRestricted", 1);
        v.Field(cellType, "cellType", 5);
        v.Field(C_STILL_TM, "C_STILL_TM", 8);
        v.Field(C_CMD_NR, "C_CMD_NR", 8);
    }
};

/// Playback information of one cell (24 bytes).
class C_PBI : public Record<C_PBI, 24> {
    LUMORA_RECORD_VALUE(C_PBI)
    lumora::C_CAT C_CAT;
    lumora::C_PBTM C_PBTM;
    BSPAtom C_FVOBU_SA;
    BSPAtom C_FILVU_EA;
    BSPAtom C_LVOBU_SA;
    BSPAtom C_LVOBU_EA;

    template <class V>
    void Declare(V& v) {
        v.Member(C_CAT, "C_CAT");
        v.Member(C_PBTM, "C_PBTM");
        v.Field(C_FVOBU_SA, "C_FVOBU_SA", 32);
        v.Field(C_FILVU_EA, "C_FILVU_EA", 32);
        v.Field(C_LVOBU_SA, "C_LVOBU_SA", 32);
        v.Field(C_LVOBU_EA, "C_LVOBU_EA", 32);
    }
};

/// The cell playback information table; its count lives in the holding program chain.
class C_PBIT : public Record<C_PBIT, 0> {
    LUMORA_RECORD_VALUE(C_PBIT)
    std::vector<lumora::C_PBI> C_PBI;

    template <class V>
    void Declare(V&) {}
    template <class V>
    void Vectors(V& v) {
        v.Vector(C_PBI, "C_PBI");
    }
    void AttachElements();
    /// Stores the number of cells in the holding program chain.
    std::uint32_t Layout(std::uint32_t offset, BSPMolecule* holder);
};

/// Position of one cell: VOB and cell identifiers (4 bytes).
class C_POSI : public Record<C_POSI, 4> {
    LUMORA_RECORD_VALUE(C_POSI)
    BSPAtom C_VOB_IDN;
    BSPAtom C_IDN;

    template <class V>
    void Declare(V& v) {
        v.Field(C_VOB_IDN, "C_VOB_IDN", 16);
        v.Skip(8);
        v.Field(C_IDN, "C_IDN", 8);
    }
};

/// The cell position table; its count lives in the holding program chain.
class C_POSIT : public Record<C_POSIT, 0> {
    LUMORA_RECORD_VALUE(C_POSIT)
    std::vector<lumora::C_POSI> C_POSI;

    template <class V>
    void Declare(V&) {}
    template <class V>
    void Vectors(V& v) {
        v.Vector(C_POSI, "C_POSI");
    }
    void AttachElements();
    /// Stores the number of cells in the holding program chain.
    std::uint32_t Layout(std::uint32_t offset, BSPMolecule* holder);
};

}  // namespace lumora
