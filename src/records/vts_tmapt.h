// The time map table of a title set: for each title program chain, the VOBU reached at each
// multiple of a time unit.
#pragma once

#include <cstdint>
#include <vector>

#include "records/record.h"

namespace lumora {

/// Table header (8 bytes).
class VTS_TMAPTI : public Record<VTS_TMAPTI, 8> {
  public:
    BSPAtom VTS_TMAP_Ns;   ///< time maps; set by Layout
    BSPAtom VTS_TMAPT_EA;  ///< end address; set by the navigation builder

    template <class V>
    void Declare(V& v) {
        v.Field(VTS_TMAP_Ns, "VTS_TMAP_Ns", 16);
        v.Skip(16);
        v.Field(VTS_TMAPT_EA, "VTS_TMAPT_EA", 32);
    }
};

/// Start of one time map from the table's first byte (4 bytes).
class VTS_TMAP_SRP : public Record<VTS_TMAP_SRP, 4> {
    LUMORA_RECORD_VALUE(VTS_TMAP_SRP)
    BSPAtom VTS_TMAP_SA;

    template <class V>
    void Declare(V& v) {
        v.Field(VTS_TMAP_SA, "VTS_TMAP_SA", 32);
    }
};

/// One map entry (4 bytes).
class MAP_EN : public Record<MAP_EN, 4> {
    LUMORA_RECORD_VALUE(MAP_EN)
    BSPAtom discontinuity;  ///< 1: the time base breaks between the previous entry and this one
    BSPAtom VOBU_SA;        ///< VOBU sector from the start of the title VOBs

    template <class V>
    void Declare(V& v) {
        v.Field(discontinuity, "discontinuity", 1);
        v.Field(VOBU_SA, "VOBU_SA", 31);
    }
};

/// The entries of one time map; they follow the map's header in the file.
struct MAP_ENT {
    std::vector<lumora::MAP_EN> MAP_EN;
};

/// One time map: time unit and entry count (4 bytes), then its entries.
class VTS_TMAP : public Record<VTS_TMAP, 4> {
    LUMORA_RECORD_VALUE(VTS_TMAP)
    BSPAtom TMU;        ///< time unit in seconds
    BSPAtom MAP_EN_Ns;  ///< entries; set by Layout
    lumora::MAP_ENT MAP_ENT;

    template <class V>
    void Declare(V& v) {
        v.Field(TMU, "TMU", 8);
        v.Skip(8);
        v.Field(MAP_EN_Ns, "MAP_EN_Ns", 16);
    }
    template <class V>
    void Vectors(V& v) {
        v.Vector(MAP_ENT.MAP_EN, "MAP_EN");
    }
    void AttachElements() { record_detail::AttachVector(MAP_ENT.MAP_EN, MAP_EN_Ns.Get(), this); }
    /// Stores the number of entries; returns the offset after the map.
    std::uint32_t Layout(std::uint32_t offset, BSPMolecule* holder) {
        parent = holder;
        MAP_EN_Ns.SetChecked(MAP_ENT.MAP_EN.size(), "Entries in one time map");
        return LayoutElements(offset + kSize);
    }
};

/// Time map table: header, a search pointer and a map per title program chain. Layout sets
/// the counts; the navigation builder sets the search pointers and the end address after it.
class VTS_TMAPT : public Record<VTS_TMAPT, 8> {
    LUMORA_RECORD_VALUE(VTS_TMAPT)
    lumora::VTS_TMAPTI VTS_TMAPTI;
    std::vector<lumora::VTS_TMAP_SRP> VTS_TMAP_SRP;
    std::vector<lumora::VTS_TMAP> VTS_TMAP;

    template <class V>
    void Declare(V& v) {
        v.Member(VTS_TMAPTI, "VTS_TMAPTI");
    }
    template <class V>
    void Vectors(V& v) {
        v.Vector(VTS_TMAP_SRP, "VTS_TMAP_SRP");
        v.Vector(VTS_TMAP, "VTS_TMAP");
    }
    void AttachElements();
    /// Stores the number of maps and each map's entry count; returns the offset after the
    /// table.
    std::uint32_t Layout(std::uint32_t offset, BSPMolecule* holder);
};

}  // namespace lumora
