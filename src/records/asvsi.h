// The audio still video set information: the content of "AUDIO_SV.IFO" and "AUDIO_SV.BUP".
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "records/record.h"

namespace lumora {

/// Number of still-video units (2 bytes).
class ASVU_Ns : public Record<ASVU_Ns, 2> {
  public:
    BSPAtom count;

    template <class V>
    void Declare(V& v) {
        v.Skip(9);
        v.Field(count, "count", 7);
    }

    /// Stores the number of units, refusing more than the 99 unit records of the set.
    void SetCount(std::uint64_t n) { count.SetChecked(n, "Still-video units in one set", 99); }
};

/// Video attributes of the stills of one plan item (2 bytes).
class ASVU_ATR : public Record<ASVU_ATR, 2> {
  public:
    BSPAtom compressionMode;
    BSPAtom tvSystem;
    BSPAtom aspectRatio;  ///< 0 4:3, 3 16:9
    BSPAtom displayMode;
    BSPAtom pictureResolution;  ///< 0 720, 1 704, 2 352, 3 352 at half height
    BSPAtom field;

    template <class V>
    void Declare(V& v) {
        v.Field(compressionMode, "compressionMode", 2);
        v.Field(tvSystem, "tvSystem", 2);
        v.Field(aspectRatio, "aspectRatio", 2);
        v.Field(displayMode, "displayMode", 2);
        v.Skip(2);
        v.Field(pictureResolution, "pictureResolution", 3);
        v.Field(field, "field", 3);
    }
};

/// One subpicture palette entry (4 bytes), each component 16 by default.
class ASVOBS_SP_PLT : public Record<ASVOBS_SP_PLT, 4> {
  public:
    BSPAtom y;
    BSPAtom cr;
    BSPAtom cb;

    template <class V>
    void Declare(V& v) {
        v.Skip(8);
        v.Field(y, "y", 8, 16);
        v.Field(cr, "cr", 8, 16);
        v.Field(cb, "cb", 8, 16);
    }
};

/// One still-video unit (8 bytes).
class ASVU_GI : public Record<ASVU_GI, 8> {
    LUMORA_RECORD_VALUE(ASVU_GI)
    BSPAtom stillCount;
    BSPAtom attribute;   ///< shared by every still of the unit
    BSPAtom firstStill;  ///< counting every still of the set from 1
    BSPAtom firstStillAddress;

    template <class V>
    void Declare(V& v) {
        v.Field(stillCount, "stillCount", 8);
        v.Skip(6);
        v.Field(attribute, "attribute", 2);
        v.Field(firstStill, "firstStill", 16);
        v.Field(firstStillAddress, "firstStillAddress", 32);
    }
};

/// Still-video unit information (888 bytes).
class ASVUI : public Record<ASVUI, 888> {
  public:
    std::array<BSPAtom, 12> identifier;  ///< "DVDAUDIOASVS", one byte each
    lumora::ASVU_Ns ASVU_Ns;
    BSPAtom vobStartSector;
    BSPAtom vobEnd;
    std::array<lumora::ASVU_ATR, 4> ASVU_ATR;
    std::array<lumora::ASVOBS_SP_PLT, 16> ASVOBS_SP_PLT;
    std::array<lumora::ASVU_GI, 99> ASVU_GI;

    template <class V>
    void Declare(V& v) {
        v.Fields(identifier, "identifier", 8);
        v.Member(ASVU_Ns, "ASVU_Ns");
        v.Skip(16);
        v.Field(vobStartSector, "vobStartSector", 32);
        v.Field(vobEnd, "vobEnd", 32);
        v.Members(ASVU_ATR, "ASVU_ATR");
        v.Members(ASVOBS_SP_PLT, "ASVOBS_SP_PLT");
        v.Members(ASVU_GI, "ASVU_GI");
    }
};

/// One still's address from its unit's first still (2 bytes).
class ASV_ADMAP : public Record<ASV_ADMAP, 2> {
    LUMORA_RECORD_VALUE(ASV_ADMAP)
    BSPAtom offset;

    template <class V>
    void Declare(V& v) {
        v.Field(offset, "offset", 16);
    }

    /// Stores a still's distance from its unit's first still, refusing one of 65536 or more.
    void SetOffset(std::uint64_t value) {
        offset.SetChecked(value, "Distance of a still from its unit's first still");
    }
};

/// The root record of the audio still video set information: the unit information, one map
/// entry per still, zero-filled to a multiple of 4096.
class ASVSI : public Record<ASVSI, 888> {
  public:
    static constexpr std::uint32_t kBlock = 4096;

    lumora::ASVUI ASVUI;
    std::vector<lumora::ASV_ADMAP> ASV_ADMAP;

    template <class V>
    void Declare(V& v) {
        v.Member(ASVUI, "ASVUI");
    }
    template <class V>
    void Vectors(V& v) {
        v.Vector(ASV_ADMAP, "ASV_ADMAP");
    }
    /// Sizes the address map by the still counts of all 99 units.
    void AttachElements();
    /// Returns the offset after the unit information and the map, rounded up to 4096.
    std::uint32_t Layout(std::uint32_t offset, BSPMolecule* holder);
    /// What Layout would return; changes nothing.
    std::uint32_t Size(std::uint32_t offset) const;
    /// Writes the unit information, the map and zero bytes to the next multiple of 4096.
    void Write(ByteSink& sink, bool relayout = false);
};

}  // namespace lumora
