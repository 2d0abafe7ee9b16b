#include "records/record_visitors.h"

#include "runtime/errors.h"

namespace lumora::record_detail {

void Binder::RequireByteBoundary() const {
    if (mBit != 0) ThrowError("Internal error: a member record is declared off a byte boundary");
}

}  // namespace lumora::record_detail
