// The management table of a title set's information file.
#pragma once

#include <array>
#include <cstdint>

#include "records/record.h"
#include "records/vmgi_mat_parts.h"
#include "records/vts_atrt.h"

namespace lumora {

/// Title set information management table (2048 bytes).
class VTSI_MAT : public Record<VTSI_MAT, 2048> {
  public:
    std::array<BSPAtom, 12> VTS_ID;  ///< "DVDVIDEO-VTS", one byte each
    BSPAtom VTS_EA;                  ///< last sector of the title set
    BSPAtom VTSI_EA;                 ///< last sector of the information
    lumora::VERN VERN;
    lumora::VTS_CAT VTS_CAT;
    BSPAtom VTSI_MAT_EA;
    BSPAtom VTSM_VOBS_SA;  ///< 0 without menus
    BSPAtom VTSTT_VOBS_SA;
    BSPAtom VTS_PTT_SRPT_SA;  ///< set by the root's Layout, as are the start fields below
    BSPAtom VTS_PGCIT_SA;
    BSPAtom VTSM_PGCI_UT_SA;     ///< 0 = absent
    BSPAtom VTS_TMAPT_SA;        ///< 0 = absent
    BSPAtom VTSM_C_ADT_SA;       ///< 0 = absent
    BSPAtom VTSM_VOBU_ADMAP_SA;  ///< 0 = absent
    BSPAtom VTS_C_ADT_SA;
    BSPAtom VTS_VOBU_ADMAP_SA;
    lumora::VTS_ATRI VTS_ATRI;  ///< menu and title stream attributes, as in the video manager

    template <class V>
    void Declare(V& v) {
        v.Fields(VTS_ID, "VTS_ID", 8);
        v.Field(VTS_EA, "VTS_EA", 32);
        v.Skip(96);
        v.Field(VTSI_EA, "VTSI_EA", 32);
        v.Member(VERN, "VERN");
        v.Member(VTS_CAT, "VTS_CAT");
        v.Skip(90 * 8);
        v.Field(VTSI_MAT_EA, "VTSI_MAT_EA", 32);
        v.Skip(60 * 8);
        v.Field(VTSM_VOBS_SA, "VTSM_VOBS_SA", 32);
        v.Field(VTSTT_VOBS_SA, "VTSTT_VOBS_SA", 32);
        v.Field(VTS_PTT_SRPT_SA, "VTS_PTT_SRPT_SA", 32);
        v.Field(VTS_PGCIT_SA, "VTS_PGCIT_SA", 32);
        v.Field(VTSM_PGCI_UT_SA, "VTSM_PGCI_UT_SA", 32);
        v.Field(VTS_TMAPT_SA, "VTS_TMAPT_SA", 32);
        v.Field(VTSM_C_ADT_SA, "VTSM_C_ADT_SA", 32);
        v.Field(VTSM_VOBU_ADMAP_SA, "VTSM_VOBU_ADMAP_SA", 32);
        v.Field(VTS_C_ADT_SA, "VTS_C_ADT_SA", 32);
        v.Field(VTS_VOBU_ADMAP_SA, "VTS_VOBU_ADMAP_SA", 32);
        v.Skip(24 * 8);
        v.Member(VTS_ATRI, "VTS_ATRI");
        v.Skip(1024 * 8);
    }
};

}  // namespace lumora
