/*
 * Writes and reads the ICB tag at 16 and the long address at 36.
 */
#include "udf/indirect_entry.h"

namespace lumora::udf {

void IndirectEntry::WriteBody(const FieldWriter& out) const {
    out.Part(16, icbTag);
    out.Part(36, indirectICB);
}

uint32_t IndirectEntry::ReadBody(const FieldReader& in) {
    in.Part(16, icbTag);
    in.Part(36, indirectICB);
    return 0;
}

}  // namespace lumora::udf
