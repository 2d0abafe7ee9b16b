/*
 * Writes and reads the 20-byte ICB tag. Byte 10 is zeroed on write and skipped on read, and the
 * flags are packed into the 2-byte word at 18.
 */
#include "udf/icb_tag.h"

namespace lumora::udf {

int IcbTag::AllocationType() const {
    // Reserved types map to -1, so callers must test for a negative result before using it as a
    // type.
    return flags_adType.value <= 3 ? static_cast<int>(flags_adType.value) : -1;
}

void IcbTag::Write(const FieldWriter& out) const {
    out.Number(0, priNoDirectEntries);
    out.Number(4, strategyType);
    out.Number(6, strategyParm);
    out.Number(8, maxEntries);
    out.Zero(10, 1);
    out.Number(11, fileType);
    out.Part(12, parentICB);
    // Reserved flags are written as zero but read back as recorded.
    BitRange reservedAsZero = flags_reserved;
    reservedAsZero.value = 0;
    out.Bits(18, 2, flags_adType, flags_misc, reservedAsZero);
}

void IcbTag::Read(const FieldReader& in) {
    in.Number(0, priNoDirectEntries);
    in.Number(4, strategyType);
    in.Number(6, strategyParm);
    in.Number(8, maxEntries);
    in.Number(11, fileType);
    in.Part(12, parentICB);
    in.Bits(18, 2, flags_adType, flags_misc, flags_reserved);
}

}  // namespace lumora::udf
