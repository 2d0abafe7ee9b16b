/*
 * Maps the 512-byte primary volume descriptor: one Fields template gives each field its offset in
 * both directions, and the gaps at 420 and 490 are zero-filled. Construction, and Reset after
 * Clear, apply the defaults: a placeholder volume identifier, the current local time and the
 * common-volume-set flag.
 */
#include "udf/primary_volume_desc.h"

#include <ctime>

namespace lumora::udf {
namespace {

template <class Self, class Io>
void Fields(Self& d, const Io& io) {
    io.Number(16, d.volDescSeqNo);
    io.Number(20, d.priVolDescNo);
    io.Part(24, d.volumeIdentifier);
    io.Number(56, d.volumeSeqNo);
    io.Number(58, d.maxVolumeSeqNo);
    io.Number(60, d.interchgLvl);
    io.Number(62, d.maxInterchgLvl);
    io.Number(64, d.charSetList);
    io.Number(68, d.maxCharSetList);
    io.Part(72, d.volumeSetID);
    io.Part(200, d.descCharSet);
    io.Part(264, d.explCharSet);
    io.Part(328, d.volAbstract);
    io.Part(336, d.volCopyrightNotice);
    io.Part(344, d.applicationID);
    io.Part(376, d.recordDateTime);
    io.Part(388, d.implementID);
    io.Zero(420, 64);
    io.Number(484, d.preVolDescSeqLoc);
    // The 2-byte flags word holds the common volume set flag in bit 0 and reserved bits 1 to 15.
    io.Bits(488, 2, d.flags_commonVolSetIdent, d.flags_reserved);
    io.Zero(490, 22);
}

}  // namespace

PrimaryVolumeDesc::PrimaryVolumeDesc() : TaggedDescriptor(kTagIdentifier, kLength) {
    SetDefaults();
}

void PrimaryVolumeDesc::Clear() {
    // Restores only the member initializers; the defaults return when Reset calls SetDefaults
    // after this.
    static_cast<PrimaryVolumeFields&>(*this) = {};
}

void PrimaryVolumeDesc::SetDefaults() {
    volumeIdentifier.SetText("empty");
    recordDateTime.SetFromTime(std::time(nullptr));
    flags_commonVolSetIdent.Set(true);
}

void PrimaryVolumeDesc::WriteBody(const FieldWriter& out) const {
    Fields(*this, out);
}

uint32_t PrimaryVolumeDesc::ReadBody(const FieldReader& in) {
    Fields(*this, in);
    return 0;
}

}  // namespace lumora::udf
