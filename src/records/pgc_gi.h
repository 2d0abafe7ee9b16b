// The general information at the head of every program chain.
#pragma once

#include <array>

#include "records/record.h"
#include "records/user_operations.h"

namespace lumora {

/// Number of programs and of cells (4 bytes).
class PGC_CNT : public Record<PGC_CNT, 4> {
  public:
    BSPAtom PGC_PG_Ns;  ///< programs, at most 127
    BSPAtom PGC_C_Ns;   ///< cells, at most 255

    template <class V>
    void Declare(V& v) {
        v.Skip(17);
        v.Field(PGC_PG_Ns, "PGC_PG_Ns", 7);
        v.Field(PGC_C_Ns, "PGC_C_Ns", 8);
    }
};

/// A playback time: BCD hours, minutes and seconds, frame rate and BCD frames (4 bytes).
class PGC_PB_TM : public Record<PGC_PB_TM, 4> {
    LUMORA_RECORD_VALUE(PGC_PB_TM)
    BSPAtom hours;      ///< read and set through GetBCD and SetBCD
    BSPAtom minutes;    ///< BCD
    BSPAtom seconds;    ///< BCD
    BSPAtom frameRate;  ///< 1 = 25 frames/s, 3 = 30 frames/s
    BSPAtom frames;     ///< read and set through GetFrameBCD and SetFrameBCD

    template <class V>
    void Declare(V& v) {
        v.Field(hours, "hours", 8);
        v.Field(minutes, "minutes", 8);
        v.Field(seconds, "seconds", 8);
        v.Field(frameRate, "frameRate", 2, 3);
        v.Field(frames, "frames", 6);
    }
};

/// The playback time of a cell has the layout of a program chain's.
using C_PBTM = PGC_PB_TM;

/// Prohibited user operations (4 bytes); prohibited[n] is the flag of user operation n.
class PGC_UOP_CTL : public Record<PGC_UOP_CTL, 4> {
  public:
    std::array<BSPAtom, 25> prohibited;

    template <class V>
    void Declare(V& v) {
        v.Skip(7);
        for (int n = 24; n >= 0; --n) v.Field(prohibited[n], kUserOperationNames[n], 1);
    }
};

/// Control of one audio stream in a program chain (2 bytes).
class PGC_AST_CTLT : public Record<PGC_AST_CTLT, 2> {
  public:
    BSPAtom available;
    BSPAtom streamNumber;  ///< decoding audio stream number 0..7

    template <class V>
    void Declare(V& v) {
        v.Field(available, "available", 1);
        v.Skip(4);
        v.Field(streamNumber, "streamNumber", 3);
        v.Skip(8);
    }
};

/// Control of one subpicture stream in a program chain (4 bytes).
class PGC_SPST_CTLT : public Record<PGC_SPST_CTLT, 4> {
  public:
    BSPAtom available;
    BSPAtom streamFor4x3;
    BSPAtom streamForWide;
    BSPAtom streamForLetterbox;
    BSPAtom streamForPanScan;

    template <class V>
    void Declare(V& v) {
        v.Field(available, "available", 1);
        v.Skip(2);
        v.Field(streamFor4x3, "streamFor4x3", 5);
        v.Skip(3);
        v.Field(streamForWide, "streamForWide", 5);
        v.Skip(3);
        v.Field(streamForLetterbox, "streamForLetterbox", 5);
        v.Skip(3);
        v.Field(streamForPanScan, "streamForPanScan", 5);
    }
};

/// Navigation control: linked program chains, playback mode and still time (8 bytes).
class PGC_NV_CTL : public Record<PGC_NV_CTL, 8> {
  public:
    BSPAtom NEXT_PGCN;
    BSPAtom PREV_PGCN;
    BSPAtom GoUp_PGCN;
    BSPAtom PG_PB_MODE;
    BSPAtom PGC_STILL_TM;

    template <class V>
    void Declare(V& v) {
        v.Skip(1);
        v.Field(NEXT_PGCN, "NEXT_PGCN", 15);
        v.Skip(1);
        v.Field(PREV_PGCN, "PREV_PGCN", 15);
        v.Field(GoUp_PGCN, "GoUp_PGCN", 16);
        v.Field(PG_PB_MODE, "PG_PB_MODE", 8);
        v.Field(PGC_STILL_TM, "PGC_STILL_TM", 8);
    }
};

/// One subpicture palette entry (4 bytes).
class PGC_SP_PLT : public Record<PGC_SP_PLT, 4> {
  public:
    BSPAtom Y;
    BSPAtom Cr;
    BSPAtom Cb;

    template <class V>
    void Declare(V& v) {
        v.Skip(8);
        v.Field(Y, "Y", 8);
        v.Field(Cr, "Cr", 8);
        v.Field(Cb, "Cb", 8);
    }
};

/// Program chain general information (236 bytes).
class PGC_GI : public Record<PGC_GI, 236> {
  public:
    lumora::PGC_CNT PGC_CNT;
    lumora::PGC_PB_TM PGC_PB_TM;
    lumora::PGC_UOP_CTL PGC_UOP_CTL;
    std::array<lumora::PGC_AST_CTLT, 8> PGC_AST_CTLT;
    std::array<lumora::PGC_SPST_CTLT, 32> PGC_SPST_CTLT;
    lumora::PGC_NV_CTL PGC_NV_CTL;
    std::array<lumora::PGC_SP_PLT, 16> PGC_SP_PLT;
    BSPAtom PGC_CMDT_SA;   ///< start of the command table, 0 = none
    BSPAtom PGC_PGMAP_SA;  ///< start of the program map, 0 = none
    BSPAtom C_PBIT_SA;     ///< start of the cell playback table, 0 = none
    BSPAtom C_POSIT_SA;    ///< start of the cell position table, 0 = none

    template <class V>
    void Declare(V& v) {
        v.Member(PGC_CNT, "PGC_CNT");
        v.Member(PGC_PB_TM, "PGC_PB_TM");
        v.Member(PGC_UOP_CTL, "PGC_UOP_CTL");
        v.Members(PGC_AST_CTLT, "PGC_AST_CTLT");
        v.Members(PGC_SPST_CTLT, "PGC_SPST_CTLT");
        v.Member(PGC_NV_CTL, "PGC_NV_CTL");
        v.Members(PGC_SP_PLT, "PGC_SP_PLT");
        v.Field(PGC_CMDT_SA, "PGC_CMDT_SA", 16);
        v.Field(PGC_PGMAP_SA, "PGC_PGMAP_SA", 16);
        v.Field(C_PBIT_SA, "C_PBIT_SA", 16);
        v.Field(C_POSIT_SA, "C_POSIT_SA", 16);
    }
};

}  // namespace lumora
