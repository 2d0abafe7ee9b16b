// The audio title and audio-only title search pointer tables of the audio manager.
#pragma once

#include <cstdint>
#include <vector>

#include "records/record.h"

namespace lumora {

/// Audio title search pointer table header (4 bytes); the audio-only table's has its layout.
class ATT_SRPTI : public Record<ATT_SRPTI, 4> {
  public:
    BSPAtom count;       ///< search pointers; set by Layout
    BSPAtom endAddress;  ///< offset of the table's last byte; set by the navigation builder

    template <class V>
    void Declare(V& v) {
        v.Field(count, "count", 16);
        v.Field(endAddress, "endAddress", 16);
    }
};

using AOTT_SRPTI = ATT_SRPTI;

/// Audio title category (1 byte).
class ATT_CAT : public Record<ATT_CAT, 1> {
  public:
    BSPAtom audioTitle;  ///< default 1; 0 for a title of a video title set
    BSPAtom groupFlag;
    BSPAtom groupNumber;

    template <class V>
    void Declare(V& v) {
        v.Field(audioTitle, "audioTitle", 1, 1);
        v.Field(groupFlag, "groupFlag", 1);
        v.Skip(2);
        v.Field(groupNumber, "groupNumber", 4);
    }
};

/// One audio title's search pointer (14 bytes).
class ATT_SRP : public Record<ATT_SRP, 14> {
    LUMORA_RECORD_VALUE(ATT_SRP)
    lumora::ATT_CAT ATT_CAT;
    BSPAtom trackCount;
    BSPAtom angleCount;    ///< 0 for an audio-only title
    BSPAtom playbackTime;  ///< 90 kHz units
    BSPAtom titleSetNumber;
    BSPAtom titleNumber;
    BSPAtom titleSetStartSector;

    template <class V>
    void Declare(V& v) {
        v.Member(ATT_CAT, "ATT_CAT");
        v.Field(trackCount, "trackCount", 8);
        v.Field(angleCount, "angleCount", 8);
        v.Skip(8);
        v.Field(playbackTime, "playbackTime", 32);
        v.Field(titleSetNumber, "titleSetNumber", 8);
        v.Field(titleNumber, "titleNumber", 8);
        v.Field(titleSetStartSector, "titleSetStartSector", 32);
    }
};

/// Audio-only title category (1 byte).
class AOTT_CAT : public Record<AOTT_CAT, 1> {
  public:
    BSPAtom audioTitle;  ///< default 1
    BSPAtom groupNumber;

    template <class V>
    void Declare(V& v) {
        v.Field(audioTitle, "audioTitle", 1, 1);
        v.Skip(3);
        v.Field(groupNumber, "groupNumber", 4);
    }
};

/// One audio-only title's search pointer (14 bytes).
class AOTT_SRP : public Record<AOTT_SRP, 14> {
    LUMORA_RECORD_VALUE(AOTT_SRP)
    lumora::AOTT_CAT AOTT_CAT;
    BSPAtom trackCount;
    BSPAtom playbackTime;  ///< 90 kHz units
    BSPAtom titleSetNumber;
    BSPAtom titleNumber;
    BSPAtom titleSetStartSector;

    template <class V>
    void Declare(V& v) {
        v.Member(AOTT_CAT, "AOTT_CAT");
        v.Field(trackCount, "trackCount", 8);
        v.Skip(16);
        v.Field(playbackTime, "playbackTime", 32);
        v.Field(titleSetNumber, "titleSetNumber", 8);
        v.Field(titleNumber, "titleNumber", 8);
        v.Field(titleSetStartSector, "titleSetStartSector", 32);
    }
};

namespace record_detail {

/// Stores a search pointer count, refusing a table whose 16-bit end address cannot reach its
/// last byte.
void SetAudioTitleCount(BSPAtom& count, std::size_t pointers, const char* what);

}  // namespace record_detail

/// Audio title search pointer table: header, then 14 bytes per audio title.
class ATT_SRPT : public Record<ATT_SRPT, 4> {
    LUMORA_RECORD_VALUE(ATT_SRPT)
    lumora::ATT_SRPTI ATT_SRPTI;
    std::vector<lumora::ATT_SRP> ATT_SRP;

    template <class V>
    void Declare(V& v) {
        v.Member(ATT_SRPTI, "ATT_SRPTI");
    }
    template <class V>
    void Vectors(V& v) {
        v.Vector(ATT_SRP, "ATT_SRP");
    }
    void AttachElements() { record_detail::AttachVector(ATT_SRP, ATT_SRPTI.count.Get(), this); }
    /// Stores the number of search pointers; returns offset + 4 + 14 per title.
    std::uint32_t Layout(std::uint32_t offset, BSPMolecule* holder) {
        parent = holder;
        record_detail::SetAudioTitleCount(ATT_SRPTI.count, ATT_SRP.size(),
                                          "Audio titles on one disc");
        return LayoutElements(offset + kSize);
    }
};

/// Audio-only title search pointer table: header, then 14 bytes per audio title.
class AOTT_SRPT : public Record<AOTT_SRPT, 4> {
    LUMORA_RECORD_VALUE(AOTT_SRPT)
    lumora::AOTT_SRPTI AOTT_SRPTI;
    std::vector<lumora::AOTT_SRP> AOTT_SRP;

    template <class V>
    void Declare(V& v) {
        v.Member(AOTT_SRPTI, "AOTT_SRPTI");
    }
    template <class V>
    void Vectors(V& v) {
        v.Vector(AOTT_SRP, "AOTT_SRP");
    }
    void AttachElements() { record_detail::AttachVector(AOTT_SRP, AOTT_SRPTI.count.Get(), this); }
    /// Stores the number of search pointers; returns offset + 4 + 14 per title.
    std::uint32_t Layout(std::uint32_t offset, BSPMolecule* holder) {
        parent = holder;
        record_detail::SetAudioTitleCount(AOTT_SRPTI.count, AOTT_SRP.size(),
                                          "Audio-only titles on one disc");
        return LayoutElements(offset + kSize);
    }
};

}  // namespace lumora
