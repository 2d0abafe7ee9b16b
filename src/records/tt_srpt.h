// The title search pointer table of the video manager.
#pragma once

#include <cstdint>
#include <vector>

#include "records/record.h"

namespace lumora {

/// Title search pointer table header (8 bytes).
class TT_SRPTI : public Record<TT_SRPTI, 8> {
  public:
    BSPAtom TT_SRP_Ns;   ///< titles; set by Layout
    BSPAtom TT_SRPT_EA;  ///< end address; set by the navigation builder

    template <class V>
    void Declare(V& v) {
        v.Field(TT_SRP_Ns, "TT_SRP_Ns", 16);
        v.Skip(16);
        v.Field(TT_SRPT_EA, "TT_SRPT_EA", 32);
    }
};

/// Title playback type (1 byte).
class TT_PB_TY : public Record<TT_PB_TY, 1> {
  public:
    BSPAtom titleType;          ///< 0 = one sequential program chain
    BSPAtom jlcInCellCommands;  ///< jump, link or call commands exist in cell commands
    BSPAtom jlcInPrePostCommands;
    BSPAtom jlcInButtonCommands;
    BSPAtom jlcInTitleDomain;
    BSPAtom uop1Prohibited;  ///< part-of-title play or search
    BSPAtom uop0Prohibited;  ///< time play or search

    template <class V>
    void Declare(V& v) {
        v.Skip(1);
        v.Field(titleType, "titleType", 1);
        v.Field(jlcInCellCommands, "jlcInCellCommands", 1);
        v.Field(jlcInPrePostCommands, "jlcInPrePostCommands", 1);
        v.Field(jlcInButtonCommands, "jlcInButtonCommands", 1);
        v.Field(jlcInTitleDomain, "jlcInTitleDomain", 1);
        v.Field(uop1Prohibited, "uop1Prohibited", 1);
        v.Field(uop0Prohibited, "uop0Prohibited", 1);
    }
};

/// One title's search pointer (12 bytes).
class TT_SRP : public Record<TT_SRP, 12> {
    LUMORA_RECORD_VALUE(TT_SRP)
    lumora::TT_PB_TY TT_PB_TY;
    BSPAtom AGL_Ns;  ///< angles, default 1
    BSPAtom PTT_Ns;  ///< parts of title
    BSPAtom TT_PTL_ID_FLD;
    BSPAtom VTSN;  ///< title set holding the title, default 1
    BSPAtom VTS_TTN;
    BSPAtom VTS_SA;  ///< start sector of the title set

    template <class V>
    void Declare(V& v) {
        v.Member(TT_PB_TY, "TT_PB_TY");
        v.Field(AGL_Ns, "AGL_Ns", 8, 1);
        v.Field(PTT_Ns, "PTT_Ns", 16);
        v.Field(TT_PTL_ID_FLD, "TT_PTL_ID_FLD", 16);
        v.Field(VTSN, "VTSN", 8, 1);
        v.Field(VTS_TTN, "VTS_TTN", 8);
        v.Field(VTS_SA, "VTS_SA", 32);
    }
};

/// Title search pointer table: header, then 12 bytes per title.
class TT_SRPT : public Record<TT_SRPT, 8> {
  public:
    lumora::TT_SRPTI TT_SRPTI;
    std::vector<lumora::TT_SRP> TT_SRP;

    template <class V>
    void Declare(V& v) {
        v.Member(TT_SRPTI, "TT_SRPTI");
    }
    template <class V>
    void Vectors(V& v) {
        v.Vector(TT_SRP, "TT_SRP");
    }
    void AttachElements() { record_detail::AttachVector(TT_SRP, TT_SRPTI.TT_SRP_Ns.Get(), this); }
    /// Stores the number of titles; returns offset + 8 + 12 per title.
    std::uint32_t Layout(std::uint32_t offset, BSPMolecule* holder) {
        parent = holder;
        TT_SRPTI.TT_SRP_Ns.SetChecked(TT_SRP.size(), "Titles on one disc", 99);
        return LayoutElements(offset + kSize);
    }
};

}  // namespace lumora
