#pragma once

#include <cstdint>

#include "udf/address_fields.h"
#include "udf/bit_fields.h"
#include "udf/field_io.h"

namespace lumora::udf {

// The ICB tag of file entries and indirect entries (20 bytes).
struct IcbTag {
    // File types used by this engine.
    static constexpr uint8_t kFileTypeIndirect = 3;
    static constexpr uint8_t kFileTypeDirectory = 4;
    static constexpr uint8_t kFileTypeFile = 5;

    uint32_t priNoDirectEntries = 0;
    uint16_t strategyType = 4;
    uint16_t strategyParm = 0;
    uint16_t maxEntries = 1;
    uint8_t fileType = 0;
    LbAddr parentICB;
    BitRange flags_adType{0, 0x7};
    BitRange flags_misc{3, 0x3FF};
    BitRange flags_reserved{13, 0x7};

    // The allocation descriptor type 0 to 3, or -1 for the reserved types 4 to 7.
    int AllocationType() const;

    void Write(const FieldWriter& out) const;
    void Read(const FieldReader& in);
    bool operator==(const IcbTag&) const = default;
};

}  // namespace lumora::udf
