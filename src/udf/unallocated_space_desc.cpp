/*
 * Stores and loads the unallocated space descriptor's two counts at body offsets 16 and 20, behind
 * the tag.
 */
#include "udf/unallocated_space_desc.h"

namespace lumora::udf {

void UnallocatedSpaceDesc::WriteBody(const FieldWriter& out) const {
    out.Number(16, volDescSeqNo);
    out.Number(20, numAllocDescs);
}

uint32_t UnallocatedSpaceDesc::ReadBody(const FieldReader& in) {
    in.Number(16, volDescSeqNo);
    in.Number(20, numAllocDescs);
    return 0;
}

}  // namespace lumora::udf
