// The video manager information management table and its first-play program chain.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "records/audio_attributes.h"
#include "records/pgci.h"
#include "records/record.h"
#include "records/stream_counts.h"
#include "records/subpicture_attributes.h"
#include "records/video_attributes.h"
#include "records/vmgi_mat_parts.h"

namespace lumora {

/// Video manager information management table (1024 bytes), followed by the first-play program
/// chain when FP_PGCI_SA is not 0.
class VMGI_MAT : public Record<VMGI_MAT, 1024> {
  public:
    std::array<BSPAtom, 12> VMG_ID;  ///< "DVDVIDEO-VMG", one byte each
    BSPAtom VMG_EA;                  ///< last sector of the video manager
    BSPAtom VMGI_EA;                 ///< last sector of the information
    lumora::VERN VERN;
    lumora::VMG_CAT VMG_CAT;
    lumora::VLMS_ID VLMS_ID;
    lumora::VTS_Ns VTS_Ns;
    std::array<BSPAtom, 32> PVR_ID;  ///< provider identifier, one byte each
    BSPAtom VMG_POS;
    BSPAtom VMGI_MAT_EA;
    BSPAtom FP_PGCI_SA;  ///< set by Layout
    BSPAtom VMGM_VOBS_SA;
    BSPAtom TT_SRPT_SA;       ///< set by the root's Layout, as are the start fields below
    BSPAtom VMGM_PGCI_UT_SA;  ///< 0 = absent
    BSPAtom PTL_MAIT_SA;      ///< 0 = absent
    BSPAtom VTS_ATRT_SA;
    BSPAtom TXTDT_MG_SA;         ///< 0 = absent
    BSPAtom VMGM_C_ADT_SA;       ///< 0 = absent
    BSPAtom VMGM_VOBU_ADMAP_SA;  ///< 0 = absent
    VTSM_V_ATR VMGM_V_ATR;
    VTSM_AST_Ns VMGM_AST_Ns;
    VTSM_AST_ATR VMGM_AST_ATR;
    VTSM_SPST_Ns VMGM_SPST_Ns;
    VTSM_SPST_ATR VMGM_SPST_ATR;
    std::vector<PGCI> FP_PGCI;  ///< the first-play program chain, 0 or 1

    template <class V>
    void Declare(V& v) {
        v.Fields(VMG_ID, "VMG_ID", 8);
        v.Field(VMG_EA, "VMG_EA", 32);
        v.Skip(96);
        v.Field(VMGI_EA, "VMGI_EA", 32);
        v.Member(VERN, "VERN");
        v.Member(VMG_CAT, "VMG_CAT");
        v.Member(VLMS_ID, "VLMS_ID");
        v.Skip(128);
        v.Member(VTS_Ns, "VTS_Ns");
        v.Fields(PVR_ID, "PVR_ID", 8);
        v.Field(VMG_POS, "VMG_POS", 64);
        v.Skip(192);
        v.Field(VMGI_MAT_EA, "VMGI_MAT_EA", 32);
        v.Field(FP_PGCI_SA, "FP_PGCI_SA", 32);
        v.Skip(448);
        v.Field(VMGM_VOBS_SA, "VMGM_VOBS_SA", 32);
        v.Field(TT_SRPT_SA, "TT_SRPT_SA", 32);
        v.Field(VMGM_PGCI_UT_SA, "VMGM_PGCI_UT_SA", 32);
        v.Field(PTL_MAIT_SA, "PTL_MAIT_SA", 32);
        v.Field(VTS_ATRT_SA, "VTS_ATRT_SA", 32);
        v.Field(TXTDT_MG_SA, "TXTDT_MG_SA", 32);
        v.Field(VMGM_C_ADT_SA, "VMGM_C_ADT_SA", 32);
        v.Field(VMGM_VOBU_ADMAP_SA, "VMGM_VOBU_ADMAP_SA", 32);
        v.Skip(256);
        v.Member(VMGM_V_ATR, "VMGM_V_ATR");
        v.Member(VMGM_AST_Ns, "VMGM_AST_Ns");
        v.Member(VMGM_AST_ATR, "VMGM_AST_ATR");
        v.Skip(448 + 128);
        v.Member(VMGM_SPST_Ns, "VMGM_SPST_Ns");
        v.Member(VMGM_SPST_ATR, "VMGM_SPST_ATR");
        v.Skip(5408);
    }
    template <class V>
    void Vectors(V& v) {
        v.Vector(FP_PGCI, "FP_PGCI");
    }
    void AttachElements() {
        record_detail::AttachVector(FP_PGCI, FP_PGCI_SA.Get() != 0 ? 1 : 0, this);
    }
    /// Stores where the first-play program chain starts (0 without one); returns the offset
    /// after the table and the program chain.
    std::uint32_t Layout(std::uint32_t offset, BSPMolecule* holder) {
        parent = holder;
        FP_PGCI_SA.Set(FP_PGCI.empty() ? 0 : offset + kSize);
        return LayoutElements(offset + kSize);
    }
};

}  // namespace lumora
