// The management table of the audio manager information and its small member records.
#pragma once

#include <array>
#include <cstdint>

#include "records/record.h"
#include "records/stream_counts.h"
#include "records/subpicture_attributes.h"
#include "records/vmgi_mat_parts.h"

namespace lumora {

/// Four decimal digits, four bits each, thousands first (2 bytes).
class HGR_INF : public Record<HGR_INF, 2> {
  public:
    std::array<BSPAtom, 4> digits;

    template <class V>
    void Declare(V& v) {
        v.Fields(digits, "digit", 4);
    }

    /// Stores the lowest four decimal digits of value.
    void SetDigits(std::uint32_t value) {
        for (int i = 3; i >= 0; --i, value /= 10)
            digits[static_cast<std::size_t>(i)].Set(value % 10);
    }
};

/// Numbers of video and audio title sets (2 bytes).
class TS_Ns : public Record<TS_Ns, 2> {
  public:
    BSPAtom VTS_Ns;
    BSPAtom ATS_Ns;

    template <class V>
    void Declare(V& v) {
        v.Skip(1);
        v.Field(VTS_Ns, "VTS_Ns", 7);
        v.Skip(1);
        v.Field(ATS_Ns, "ATS_Ns", 7);
    }

    /// Stores the number of video title sets, refusing more than a disc can name.
    void SetVideoTitleSets(std::uint64_t n) {
        VTS_Ns.SetChecked(n, "Video title sets on one disc", 99);
    }
    /// Stores the number of audio title sets, refusing more than a disc can name.
    void SetAudioTitleSets(std::uint64_t n) {
        ATS_Ns.SetChecked(n, "Audio title sets on one disc", 99);
    }
};

/// Video attributes of the audio manager menu (2 bytes): the menu layout, MPEG-2 and display
/// mode 3 by default.
class AMGM_V_ATR : public Record<AMGM_V_ATR, 2> {
  public:
    BSPAtom compressionMode;
    BSPAtom tvSystem;
    BSPAtom aspectRatio;
    BSPAtom displayMode;
    BSPAtom line21Switch1;
    BSPAtom line21Switch2;
    BSPAtom sourceResolution;
    BSPAtom letterboxed;

    template <class V>
    void Declare(V& v) {
        v.Field(compressionMode, "compressionMode", 2, 1);
        v.Field(tvSystem, "tvSystem", 2);
        v.Field(aspectRatio, "aspectRatio", 2);
        v.Field(displayMode, "displayMode", 2, 3);
        v.Field(line21Switch1, "line21Switch1", 1);
        v.Field(line21Switch2, "line21Switch2", 1);
        v.Field(sourceResolution, "sourceResolution", 3);
        v.Field(letterboxed, "letterboxed", 1);
        v.Skip(2);
    }
};

/// Attributes of the audio manager menu's audio stream (8 bytes): coding mode 4 by default.
class AMGM_AST_ATR : public Record<AMGM_AST_ATR, 8> {
  public:
    BSPAtom codingMode;
    BSPAtom quantization;
    BSPAtom samplingFrequency;
    BSPAtom channels;  ///< channel count minus 1

    template <class V>
    void Declare(V& v) {
        v.Field(codingMode, "codingMode", 3, 4);
        v.Skip(5);
        v.Field(quantization, "quantization", 2);
        v.Field(samplingFrequency, "samplingFrequency", 2);
        v.Skip(1);
        v.Field(channels, "channels", 3);
        v.Skip(48);
    }
};

/// Number of audio streams of the audio manager menu (0 or 1).
class AMGM_AST_Ns : public record_detail::StreamCount<AMGM_AST_Ns, 4, 1> {
  public:
    static constexpr const char* kWhat = "Audio streams in the audio manager menu";
};

/// Number of subpicture streams of the audio manager menu (0 or 1).
class AMGM_SPST_Ns : public record_detail::StreamCount<AMGM_SPST_Ns, 6, 1> {
  public:
    static constexpr const char* kWhat = "Subpicture streams in the audio manager menu";
};

/// The menu subpicture attributes have the menu layout and its defaults.
using AMGM_SPST_ATR = VTSM_SPST_ATR;

/// Audio manager information management table (2048 bytes). The start fields of the optional
/// tables hold byte offsets after Layout, which the navigation builder turns into sectors.
class AMGI_MAT : public Record<AMGI_MAT, 2048> {
  public:
    std::array<BSPAtom, 12> AMG_ID;  ///< "DVDAUDIO-AMG", one byte each
    BSPAtom AMG_EA;                  ///< last sector of the audio manager
    BSPAtom AMGI_EA;                 ///< last sector of the information file
    lumora::VERN VERN;
    lumora::VLMS_ID VLMS_ID;
    BSPAtom APFlag;
    BSPAtom ASVS_SA;  ///< start sector of the audio still video set, 0 without stills
    lumora::HGR_INF HGR_INF;
    lumora::TS_Ns TS_Ns;
    std::array<BSPAtom, 32> PVR_ID;  ///< provider identifier, one byte each
    BSPAtom AMGI_MAT_EA;
    BSPAtom AMGM_VOBS_SA;
    BSPAtom ATT_SRPT_SA;
    BSPAtom AOTT_SRPT_SA;
    BSPAtom AMGM_PGCI_UT_SA;  ///< 0 = absent; set by the root's Layout
    BSPAtom ATXTDT_MG_SA;     ///< 0 = absent; set by the root's Layout
    lumora::AMGM_V_ATR AMGM_V_ATR;
    lumora::AMGM_SPST_Ns AMGM_SPST_Ns;
    lumora::AMGM_SPST_ATR AMGM_SPST_ATR;
    lumora::AMGM_AST_Ns AMGM_AST_Ns;
    lumora::AMGM_AST_ATR AMGM_AST_ATR;

    template <class V>
    void Declare(V& v) {
        v.Fields(AMG_ID, "AMG_ID", 8);
        v.Field(AMG_EA, "AMG_EA", 32);
        v.Skip(96);
        v.Field(AMGI_EA, "AMGI_EA", 32);
        v.Member(VERN, "VERN");
        v.Skip(32);
        v.Member(VLMS_ID, "VLMS_ID");
        v.Field(APFlag, "APFlag", 16);
        v.Field(ASVS_SA, "ASVS_SA", 32);
        v.Member(HGR_INF, "HGR_INF");
        v.Skip(64);
        v.Member(TS_Ns, "TS_Ns");
        v.Fields(PVR_ID, "PVR_ID", 8);
        v.Skip(256);
        v.Field(AMGI_MAT_EA, "AMGI_MAT_EA", 32);
        v.Skip(480);
        v.Field(AMGM_VOBS_SA, "AMGM_VOBS_SA", 32);
        v.Field(ATT_SRPT_SA, "ATT_SRPT_SA", 32);
        v.Field(AOTT_SRPT_SA, "AOTT_SRPT_SA", 32);
        v.Field(AMGM_PGCI_UT_SA, "AMGM_PGCI_UT_SA", 32);
        v.Skip(32);
        v.Field(ATXTDT_MG_SA, "ATXTDT_MG_SA", 32);
        v.Skip(320);
        v.Member(AMGM_V_ATR, "AMGM_V_ATR");
        v.Skip(656);
        v.Member(AMGM_SPST_Ns, "AMGM_SPST_Ns");
        v.Member(AMGM_SPST_ATR, "AMGM_SPST_ATR");
        v.Member(AMGM_AST_Ns, "AMGM_AST_Ns");
        v.Member(AMGM_AST_ATR, "AMGM_AST_ATR");
        v.Skip(13520);
    }
};

}  // namespace lumora
