/*
 * Maps the 512-byte partition descriptor onto fixed offsets through one Fields template shared by
 * writing and reading. The constructor marks the partition allocated and sets the contents
 * identifier, and the bytes from 356 to the end are written as zeros.
 */
#include "udf/partition_desc.h"

#include "udf/identifier_texts.h"

namespace lumora::udf {
namespace {

template <class Self, class Io>
void Fields(Self& d, const Io& io) {
    io.Number(16, d.volDescSeqNo);
    // The 2-byte flags word carries allocation in bit 0 and reserved bits 1 to 15.
    io.Bits(20, 2, d.partitionFlags_allocation, d.partitionFlags_reserved);
    io.Number(22, d.partitionNo);
    io.Part(24, d.partitionContents);
    io.Part(56, d.partitionHdrDesc);
    io.Number(184, d.accessType);
    io.Number(188, d.partStartLoc);
    io.Number(192, d.partLength);
    io.Part(196, d.implementID);
    io.Raw(228, d.implementUse);
    io.Zero(356, 156);
}

}  // namespace

PartitionFields::PartitionFields() {
    partitionFlags_allocation.Set(true);
    partitionContents.SetIdentifier(kPartitionContentsNsr02);
}

void PartitionDesc::WriteBody(const FieldWriter& out) const {
    Fields(*this, out);
}

uint32_t PartitionDesc::ReadBody(const FieldReader& in) {
    Fields(*this, in);
    return 0;
}

}  // namespace lumora::udf
