// Video attributes of a title domain and of a menu domain.
#pragma once

#include "records/record.h"

namespace lumora {

/// Video attributes of a title domain (2 bytes).
class VTS_V_ATR : public Record<VTS_V_ATR, 2> {
    LUMORA_RECORD_VALUE(VTS_V_ATR)
    BSPAtom compressionMode;   ///< 0 MPEG-1, 1 MPEG-2
    BSPAtom tvSystem;          ///< 0 525/60, 1 625/50
    BSPAtom aspectRatio;       ///< 0 4:3, 3 16:9
    BSPAtom displayMode;       ///< permitted display modes
    BSPAtom line21Switch1;     ///< closed-caption data for field 1
    BSPAtom line21Switch2;     ///< closed-caption data for field 2
    BSPAtom sourceResolution;  ///< 0 720, 1 704, 2 352, 3 352 at half height
    BSPAtom letterboxed;       ///< source picture letterboxed
    BSPAtom filmCameraMode;    ///< 625/50 film or camera mode

    template <class V>
    void Declare(V& v) {
        v.Field(compressionMode, "compressionMode", 2);
        v.Field(tvSystem, "tvSystem", 2);
        v.Field(aspectRatio, "aspectRatio", 2);
        v.Field(displayMode, "displayMode", 2);
        v.Field(line21Switch1, "line21Switch1", 1);
        v.Field(line21Switch2, "line21Switch2", 1);
        v.Field(sourceResolution, "sourceResolution", 3);
        v.Field(letterboxed, "letterboxed", 1);
        v.Skip(1);
        v.Field(filmCameraMode, "filmCameraMode", 1);
    }
};

/// Video attributes of a menu domain (2 bytes): the title layout without the film camera mode.
class VTSM_V_ATR : public Record<VTSM_V_ATR, 2> {
    LUMORA_RECORD_VALUE(VTSM_V_ATR)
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
        v.Field(compressionMode, "compressionMode", 2);
        v.Field(tvSystem, "tvSystem", 2);
        v.Field(aspectRatio, "aspectRatio", 2);
        v.Field(displayMode, "displayMode", 2);
        v.Field(line21Switch1, "line21Switch1", 1);
        v.Field(line21Switch2, "line21Switch2", 1);
        v.Field(sourceResolution, "sourceResolution", 3);
        v.Field(letterboxed, "letterboxed", 1);
        v.Skip(2);
    }
};

}  // namespace lumora
