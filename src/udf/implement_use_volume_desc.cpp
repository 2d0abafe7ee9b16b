/*
 * Holds two layouts for tag 4 descriptors. PlainFields, for any implementation, keeps the 460
 * bytes after the identifier raw, while InfoFields splits them into the logical volume information
 * fields. Each layout serves both writing and reading.
 */
#include "udf/implement_use_volume_desc.h"

#include "udf/identifier_texts.h"

namespace lumora::udf {
namespace {

template <class Self, class Io>
void PlainFields(Self& d, const Io& io) {
    io.Number(16, d.volDescSeqNo);
    io.Part(20, d.implementID);
    // 52 + 460 = 512, ending exactly at the descriptor length.
    io.Raw(52, d.implementUse);
}

template <class Self, class Io>
void InfoFields(Self& d, const Io& io) {
    io.Number(16, d.volDescSeqNo);
    io.Part(20, d.OSTAImplID);
    io.Part(52, d.descCharSet);
    io.Part(116, d.logicalVolumeID);
    io.Part(244, d.logicalVolumeInfo1);
    io.Part(280, d.logicalVolumeInfo2);
    io.Part(316, d.logicalVolumeInfo3);
    io.Part(352, d.implementID);
    // 384 + 128 = 512, so this area also ends at the descriptor length.
    io.Raw(384, d.implementUse);
}

}  // namespace

void ImplementUseVolumeDesc::WriteBody(const FieldWriter& out) const {
    PlainFields(*this, out);
}

uint32_t ImplementUseVolumeDesc::ReadBody(const FieldReader& in) {
    PlainFields(*this, in);
    return 0;
}

OSTAVolumeFields::OSTAVolumeFields() {
    // Assigning {} in Clear runs this constructor too, so a cleared descriptor keeps the
    // identifier.
    OSTAImplID.SetIdentifier(kLogicalVolumeInfoIdentifier);
}

void OSTAVolumeDesc::WriteBody(const FieldWriter& out) const {
    InfoFields(*this, out);
}

uint32_t OSTAVolumeDesc::ReadBody(const FieldReader& in) {
    InfoFields(*this, in);
    return 0;
}

}  // namespace lumora::udf
