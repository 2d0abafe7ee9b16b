// Small records of the video manager's management table, shared with other tables.
#pragma once

#include <array>
#include <cstdint>

#include "records/record.h"

namespace lumora {

/// Format version (2 bytes).
class VERN : public Record<VERN, 2> {
  public:
    BSPAtom version;  ///< default 0x10

    template <class V>
    void Declare(V& v) {
        v.Skip(8);
        v.Field(version, "version", 8, 0x10);
    }
};

/// Video manager category (4 bytes): regionFlags[n] set excludes region n + 1.
class VMG_CAT : public Record<VMG_CAT, 4> {
  public:
    std::array<BSPAtom, 8> regionFlags;

    template <class V>
    void Declare(V& v) {
        v.Skip(8);
        for (int n = 7; n >= 0; --n) v.Field(regionFlags[n], "regionFlag", 1);
        v.Skip(16);
    }
};

/// Volume set identifier (8 bytes).
class VLMS_ID : public Record<VLMS_ID, 8> {
  public:
    BSPAtom VLMS_Ns;  ///< volumes in the volume set
    BSPAtom VLM_NO;   ///< number of this volume
    BSPAtom sideId;   ///< default 1

    template <class V>
    void Declare(V& v) {
        v.Field(VLMS_Ns, "VLMS_Ns", 16);
        v.Field(VLM_NO, "VLM_NO", 16);
        v.Skip(6);
        v.Field(sideId, "sideId", 2, 1);
        v.Skip(24);
    }
};

/// Number of title sets (2 bytes).
class VTS_Ns : public Record<VTS_Ns, 2> {
  public:
    BSPAtom count;

    template <class V>
    void Declare(V& v) {
        v.Skip(9);
        v.Field(count, "count", 7);
    }

    /// Stores the number of title sets, refusing more than the 99 a disc can name.
    void SetCount(std::uint64_t n) { count.SetChecked(n, "Title sets on one disc", 99); }
};

}  // namespace lumora
