// Subpicture stream attributes of the title and menu domains.
#pragma once

#include <array>

#include "records/record.h"

namespace lumora {

/// Attributes of one title subpicture stream (6 bytes).
class VTS_SPST_ATR : public Record<VTS_SPST_ATR, 6> {
    LUMORA_RECORD_VALUE(VTS_SPST_ATR)
    BSPAtom codingMode;  ///< 0 run-length coding of 2-bit pixels
    BSPAtom languageType;
    BSPAtom languageCode;
    BSPAtom codeExtension;

    template <class V>
    void Declare(V& v) {
        v.Field(codingMode, "codingMode", 3);
        v.Skip(3);
        v.Field(languageType, "languageType", 2);
        v.Skip(8);
        v.Field(languageCode, "languageCode", 16);
        v.Skip(8);
        v.Field(codeExtension, "codeExtension", 8);
    }
};

/// Attributes of the menu subpicture stream (6 bytes).
class VTSM_SPST_ATR : public Record<VTSM_SPST_ATR, 6> {
    LUMORA_RECORD_VALUE(VTSM_SPST_ATR)
    BSPAtom codingMode;

    template <class V>
    void Declare(V& v) {
        v.Field(codingMode, "codingMode", 3);
        v.Skip(45);
    }
};

/// The attributes of the 32 title subpicture streams (192 bytes).
class VTS_SPST_ATRT : public Record<VTS_SPST_ATRT, 192> {
    LUMORA_RECORD_VALUE(VTS_SPST_ATRT)
    std::array<VTS_SPST_ATR, 32> streams;

    template <class V>
    void Declare(V& v) {
        v.Members(streams, "stream");
    }
};

}  // namespace lumora
