// The simple audio play pointer table: the content of "AUDIO_PP.IFO", eight copies of it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "records/amgi_mat.h"
#include "records/atsi_mat.h"
#include "records/record.h"

namespace lumora {

/// Content flags of the table (1 byte).
class CNT_TY : public Record<CNT_TY, 1> {
  public:
    BSPAtom titleWithoutTitleSet;  ///< a title of the audio manager has no title set
    BSPAtom tracksCut;             ///< fewer entries than the tracks of the video title sets

    template <class V>
    void Declare(V& v) {
        v.Skip(6);
        v.Field(titleWithoutTitleSet, "titleWithoutTitleSet", 1);
        v.Field(tracksCut, "tracksCut", 1);
    }
};

/// The four digits of the audio manager's HGR_INF.
using SAPP_HGR_INF = HGR_INF;

/// Table header (18 bytes).
class SAPPTI : public Record<SAPPTI, 18> {
  public:
    std::array<BSPAtom, 12> identifier;  ///< "DVDAUDIOSAPP", one byte each
    BSPAtom SAPP_Ns;                     ///< entries; set by Layout
    lumora::CNT_TY CNT_TY;
    lumora::SAPP_HGR_INF SAPP_HGR_INF;

    template <class V>
    void Declare(V& v) {
        v.Fields(identifier, "identifier", 8);
        v.Field(SAPP_Ns, "SAPP_Ns", 16);
        v.Member(CNT_TY, "CNT_TY");
        v.Skip(8);
        v.Member(SAPP_HGR_INF, "SAPP_HGR_INF");
    }
};

/// Attributes of one track (6 bytes).
class SAPP_ATR : public Record<SAPP_ATR, 6> {
  public:
    BSPAtom dataDiscontinuity;
    BSPAtom timeDiscontinuity;
    BSPAtom videoTitleSet;  ///< AC-3, MPEG audio, DVD-Video linear PCM or DTS
    BSPAtom mlp;
    BSPAtom noDownMix;
    BSPAtom field0;
    BSPAtom quantization1;
    BSPAtom quantization2;  ///< 15 without a second channel group
    BSPAtom samplingFrequency1;
    BSPAtom samplingFrequency2;  ///< 15 without a second channel group
    BSPAtom field3;
    BSPAtom channelAssignment;
    BSPAtom field4;  ///< as bytes 2..3 of the track's program category

    template <class V>
    void Declare(V& v) {
        v.Field(dataDiscontinuity, "dataDiscontinuity", 1);
        v.Field(timeDiscontinuity, "timeDiscontinuity", 1);
        v.Field(videoTitleSet, "videoTitleSet", 1);
        v.Field(mlp, "mlp", 1);
        v.Field(noDownMix, "noDownMix", 1);
        v.Field(field0, "field0", 3);
        v.Field(quantization1, "quantization1", 4);
        v.Field(quantization2, "quantization2", 4);
        v.Field(samplingFrequency1, "samplingFrequency1", 4);
        v.Field(samplingFrequency2, "samplingFrequency2", 4);
        v.Field(field3, "field3", 3);
        v.Field(channelAssignment, "channelAssignment", 5);
        v.Field(field4, "field4", 16);
    }
};

/// A track's down-mix table has the layout of the title set's.
using SAPP_DM_COEFT = ATS_DM_COEFT;

/// One track's play pointer (52 bytes).
class SAPP : public Record<SAPP, 52> {
    LUMORA_RECORD_VALUE(SAPP)
    BSPAtom groupNumber;
    BSPAtom trackNumber;  ///< within the group, from 1
    BSPAtom start;
    BSPAtom length;
    BSPAtom thirdValue;
    lumora::SAPP_ATR SAPP_ATR;
    lumora::SAPP_DM_COEFT SAPP_DM_COEFT;
    BSPAtom firstSector;
    BSPAtom secondSector;  ///< the second part's first sector, else the first sector again
    BSPAtom lastSector;

    template <class V>
    void Declare(V& v) {
        v.Field(groupNumber, "groupNumber", 8);
        v.Field(trackNumber, "trackNumber", 8);
        v.Field(start, "start", 32);
        v.Field(length, "length", 32);
        v.Field(thirdValue, "thirdValue", 32);
        v.Member(SAPP_ATR, "SAPP_ATR");
        v.Member(SAPP_DM_COEFT, "SAPP_DM_COEFT");
        v.Field(firstSector, "firstSector", 32);
        v.Field(secondSector, "secondSector", 32);
        v.Field(lastSector, "lastSector", 32);
        v.Skip(16);
    }
};

/// The simple audio play pointer table: header and one entry per track, zero-filled to 16384
/// bytes; the file holds eight such copies.
class SAPPT : public Record<SAPPT, 18> {
  public:
    /// One copy of the table fills one block of this size.
    static constexpr std::uint32_t kBlock = 16384;
    /// The most entries one block holds: 18 + 52 x 314 = 16346 bytes.
    static constexpr std::uint32_t kMostEntries = 314;

    lumora::SAPPTI SAPPTI;
    std::vector<lumora::SAPP> SAPP;

    template <class V>
    void Declare(V& v) {
        v.Member(SAPPTI, "SAPPTI");
    }
    template <class V>
    void Vectors(V& v) {
        v.Vector(SAPP, "SAPP");
    }
    void AttachElements() { record_detail::AttachVector(SAPP, SAPPTI.SAPP_Ns.Get(), this); }
    /// Stores the entry count, refusing more than one block holds; returns the offset after
    /// the table rounded up to a multiple of 16384.
    std::uint32_t Layout(std::uint32_t offset, BSPMolecule* holder);
    /// What Layout would return; changes nothing.
    std::uint32_t Size(std::uint32_t offset) const;
    /// Writes one copy: header, entries and zero bytes up to the next multiple of 16384 from the
    /// start of the stream. Refuses more entries than one block holds, writing nothing.
    void Write(ByteSink& sink, bool relayout = false);
};

}  // namespace lumora
