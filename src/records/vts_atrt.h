// The title set attribute table of the video manager.
#pragma once

#include <cstdint>
#include <vector>

#include "records/audio_attributes.h"
#include "records/record.h"
#include "records/stream_counts.h"
#include "records/subpicture_attributes.h"
#include "records/video_attributes.h"
#include "records/vmgi_mat_parts.h"

namespace lumora {

/// Title set attribute table header (8 bytes).
class VTS_ATRTI : public Record<VTS_ATRTI, 8> {
  public:
    lumora::VTS_Ns VTS_Ns;  ///< set by Layout
    BSPAtom VTS_ATRT_EA;    ///< end address; set by the navigation builder

    template <class V>
    void Declare(V& v) {
        v.Member(VTS_Ns, "VTS_Ns");
        v.Skip(16);
        v.Field(VTS_ATRT_EA, "VTS_ATRT_EA", 32);
    }
};

/// Search pointer of one title set's attributes (4 bytes).
class VTS_ATR_SRP : public Record<VTS_ATR_SRP, 4> {
    LUMORA_RECORD_VALUE(VTS_ATR_SRP)
    BSPAtom VTS_ATR_SA;  ///< from the table's first byte

    template <class V>
    void Declare(V& v) {
        v.Field(VTS_ATR_SA, "VTS_ATR_SA", 32);
    }
};

/// Title set category (4 bytes).
class VTS_CAT : public Record<VTS_CAT, 4> {
  public:
    BSPAtom applicationType;

    template <class V>
    void Declare(V& v) {
        v.Skip(28);
        v.Field(applicationType, "applicationType", 4);
    }
};

/// A title set's menu and title stream attributes (768 bytes), as in its management table.
class VTS_ATRI : public Record<VTS_ATRI, 768> {
  public:
    lumora::VTSM_V_ATR VTSM_V_ATR;
    lumora::VTSM_AST_Ns VTSM_AST_Ns;
    lumora::VTSM_AST_ATR VTSM_AST_ATR;
    lumora::VTSM_SPST_Ns VTSM_SPST_Ns;
    lumora::VTSM_SPST_ATR VTSM_SPST_ATR;
    lumora::VTS_V_ATR VTS_V_ATR;
    lumora::VTS_AST_Ns VTS_AST_Ns;
    lumora::VTS_AST_ATRT VTS_AST_ATRT;
    lumora::VTS_SPST_Ns VTS_SPST_Ns;
    lumora::VTS_SPST_ATRT VTS_SPST_ATRT;
    lumora::VTS_MU_AST_ATRT VTS_MU_AST_ATRT;

    template <class V>
    void Declare(V& v) {
        v.Member(VTSM_V_ATR, "VTSM_V_ATR");
        v.Member(VTSM_AST_Ns, "VTSM_AST_Ns");
        v.Member(VTSM_AST_ATR, "VTSM_AST_ATR");
        v.Skip((56 + 16) * 8);
        v.Member(VTSM_SPST_Ns, "VTSM_SPST_Ns");
        v.Member(VTSM_SPST_ATR, "VTSM_SPST_ATR");
        v.Skip(164 * 8);
        v.Member(VTS_V_ATR, "VTS_V_ATR");
        v.Member(VTS_AST_Ns, "VTS_AST_Ns");
        v.Member(VTS_AST_ATRT, "VTS_AST_ATRT");
        v.Skip(16 * 8);
        v.Member(VTS_SPST_Ns, "VTS_SPST_Ns");
        v.Member(VTS_SPST_ATRT, "VTS_SPST_ATRT");
        v.Skip(2 * 8);
        v.Member(VTS_MU_AST_ATRT, "VTS_MU_AST_ATRT");
        v.Skip(40 * 8);
    }
};

/// One title set's attributes in the video manager (776 bytes).
class VTS_ATR : public Record<VTS_ATR, 776> {
    LUMORA_RECORD_VALUE(VTS_ATR)
    BSPAtom VTS_ATR_EA;
    lumora::VTS_CAT VTS_CAT;
    lumora::VTS_ATRI VTS_ATRI;

    template <class V>
    void Declare(V& v) {
        v.Field(VTS_ATR_EA, "VTS_ATR_EA", 32);
        v.Member(VTS_CAT, "VTS_CAT");
        v.Member(VTS_ATRI, "VTS_ATRI");
    }
};

/// Title set attribute table: header, a search pointer and the attributes of each title set.
class VTS_ATRT : public Record<VTS_ATRT, 8> {
  public:
    lumora::VTS_ATRTI VTS_ATRTI;
    std::vector<lumora::VTS_ATR_SRP> VTS_ATR_SRP;
    std::vector<lumora::VTS_ATR> VTS_ATR;

    template <class V>
    void Declare(V& v) {
        v.Member(VTS_ATRTI, "VTS_ATRTI");
    }
    template <class V>
    void Vectors(V& v) {
        v.Vector(VTS_ATR_SRP, "VTS_ATR_SRP");
        v.Vector(VTS_ATR, "VTS_ATR");
    }
    void AttachElements();
    /// Stores the number of title sets; refuses search pointers and attribute records that
    /// disagree in number.
    std::uint32_t Layout(std::uint32_t offset, BSPMolecule* holder);
};

}  // namespace lumora
