/*
 * Moves the anchor pointer's two sequence extents between the object and the bytes after its
 * 16-byte tag: main at byte 16, reserve at byte 24. Bytes 32-511 go through Zero, and ReadBody
 * always answers 0.
 */
#include "udf/anchor_volume_desc.h"

namespace lumora::udf {
namespace {

template <class Self, class Io>
void Fields(Self& d, const Io& io) {
    io.Part(16, d.mainVolDescSeqExtent);
    io.Part(24, d.reserveVolDescSeqExtent);
    io.Zero(32, 480);
}

}  // namespace

void AnchorVolumeDesc::WriteBody(const FieldWriter& out) const {
    Fields(*this, out);
}

uint32_t AnchorVolumeDesc::ReadBody(const FieldReader& in) {
    Fields(*this, in);
    return 0;
}

}  // namespace lumora::udf
