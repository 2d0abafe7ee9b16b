// The management table of an audio title set's information, with its audio object attributes
// and down-mix coefficient tables.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "records/pcm_coding_mode.h"
#include "records/pcm_down_mix.h"
#include "records/record.h"
#include "records/vmgi_mat_parts.h"

namespace lumora {

/// Attributes of the audio objects of one coding mode (16 bytes).
class AOTT_AOB_ATR : public Record<AOTT_AOB_ATR, 16> {
    LUMORA_RECORD_VALUE(AOTT_AOB_ATR)
    BSPAtom codingMode;  ///< a DvdAudioCoding
    BSPAtom quantization1;
    BSPAtom quantization2;  ///< 15 without a second channel group
    BSPAtom samplingFrequency1;
    BSPAtom samplingFrequency2;  ///< 15 without a second channel group
    BSPAtom field4a;             ///< set only for a title set built on a video title set
    BSPAtom channelAssignment;
    BSPAtom field5;
    BSPAtom field6a;
    BSPAtom field6b;  ///< set only for a title set built on a video title set

    template <class V>
    void Declare(V& v) {
        v.Field(codingMode, "codingMode", 8);
        v.Skip(8);
        v.Field(quantization1, "quantization1", 4);
        v.Field(quantization2, "quantization2", 4);
        v.Field(samplingFrequency1, "samplingFrequency1", 4);
        v.Field(samplingFrequency2, "samplingFrequency2", 4);
        v.Field(field4a, "field4a", 3);
        v.Field(channelAssignment, "channelAssignment", 5);
        v.Field(field5, "field5", 3);
        v.Skip(5);
        v.Field(field6a, "field6a", 2);
        v.Skip(2);
        v.Field(field6b, "field6b", 4);
        v.Skip(72);
    }

    /// Stores the coding mode code, the sample sizes and rates of both channel groups (15 for an
    /// absent second group) and the channel assignment of a linear PCM or MLP coding mode.
    void Store(const PCMCodingMode& mode);
};

/// One down-mix coefficient table (18 bytes): coefficient k mixes source channel k into the
/// left output, coefficient 6 + k into the right; coefficients 0 and 7 have no phase flag.
class ATS_DM_COEFT : public Record<ATS_DM_COEFT, 18> {
    LUMORA_RECORD_VALUE(ATS_DM_COEFT)
    /// Inverted-phase flags by coefficient; phase[0] and phase[7] are not bound.
    std::array<BSPAtom, 12> phase;
    std::array<BSPAtom, 12> coefficient;  ///< coefficient indices

    template <class V>
    void Declare(V& v) {
        v.Skip(1);
        for (std::size_t k = 1; k <= 5; ++k) v.Field(phase[k], "phase", 1);
        v.Skip(2);
        v.Field(phase[6], "phase", 1);
        v.Skip(1);
        for (std::size_t k = 8; k <= 11; ++k) v.Field(phase[k], "phase", 1);
        v.Skip(2);
        for (std::size_t k = 0; k < 6; ++k) {
            v.Field(coefficient[k], "coefficient", 8);
            v.Field(coefficient[6 + k], "coefficient", 8);
        }
        v.Skip(32);
    }

    /// True for the coefficients that have a phase flag.
    static bool HasPhaseFlag(std::size_t k) { return k != 0 && k != 7 && k < 12; }
    /// Stores the twelve coefficient indices and the phase flags that the table holds.
    void Store(const PCMDownMix& mix);
};

/// Audio title set information management table (2048 bytes).
class ATSI_MAT : public Record<ATSI_MAT, 2048> {
  public:
    static constexpr std::size_t kCodingModes = 8;
    static constexpr std::size_t kDownMixTables = 16;

    std::array<BSPAtom, 12> ATS_ID;  ///< "DVDAUDIO-ATS", one byte each
    BSPAtom ATS_EA;                  ///< last sector of the title set
    BSPAtom ATSI_EA;                 ///< last sector of the information file
    lumora::VERN VERN;
    BSPAtom ATSI_MAT_EA;
    BSPAtom reserved192;  ///< a field nothing sets
    BSPAtom ATST_AOBS_SA;
    BSPAtom ATS_PGCIT_SA;
    std::array<lumora::AOTT_AOB_ATR, kCodingModes> AOTT_AOB_ATR;
    std::array<lumora::ATS_DM_COEFT, kDownMixTables> ATS_DM_COEFT;

    template <class V>
    void Declare(V& v) {
        v.Fields(ATS_ID, "ATS_ID", 8);
        v.Field(ATS_EA, "ATS_EA", 32);
        v.Skip(96);
        v.Field(ATSI_EA, "ATSI_EA", 32);
        v.Member(VERN, "VERN");
        v.Skip(752);
        v.Field(ATSI_MAT_EA, "ATSI_MAT_EA", 32);
        v.Skip(480);
        v.Field(reserved192, "reserved192", 32);
        v.Field(ATST_AOBS_SA, "ATST_AOBS_SA", 32);
        v.Skip(32);
        v.Field(ATS_PGCIT_SA, "ATS_PGCIT_SA", 32);
        v.Skip(384);
        v.Members(AOTT_AOB_ATR, "AOTT_AOB_ATR");
        v.Members(ATS_DM_COEFT, "ATS_DM_COEFT");
        v.Skip(11008);
    }

    /// The attribute record of the index-th coding mode of the title set; refuses a ninth.
    lumora::AOTT_AOB_ATR& CodingModeAttributes(std::size_t index);
    /// The index-th down-mix table of the title set; refuses a seventeenth.
    lumora::ATS_DM_COEFT& DownMixTable(std::size_t index);
};

}  // namespace lumora
