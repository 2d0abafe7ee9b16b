/*
 * Lays out the 512-byte file set descriptor through one offset table shared by writing and
 * reading; constructing one stamps the recording time from the clock.
 */
#include "udf/file_set_desc.h"

#include <ctime>

namespace lumora::udf {
namespace {

template <class Self, class Io>
void Fields(Self& d, const Io& io) {
    io.Part(16, d.recordDateTime);
    io.Number(28, d.interchgLevel);
    io.Number(30, d.maxInterchgLevel);
    io.Number(32, d.charSetList);
    io.Number(36, d.maxCharSetList);
    io.Number(40, d.fileSetNo);
    io.Number(44, d.fileSetDescNo);
    io.Part(48, d.logicalVolumeIDCharSet);
    io.Part(112, d.logicalVolumeID);
    io.Part(240, d.fileSetCharSet);
    io.Part(304, d.fileSetID);
    io.Part(336, d.copyrightFileID);
    io.Part(368, d.abstractFileID);
    io.Part(400, d.rootDirICB);
    io.Part(416, d.domainID);
    io.Part(448, d.nextExtent);
    // The last 48 bytes are reserved: zeroed on write and skipped on read.
    io.Zero(464, 48);
}

}  // namespace

FileSetDesc::FileSetDesc() : TaggedDescriptor(kTagIdentifier, kLength) {
    SetDefaults();
}

void FileSetDesc::SetDefaults() {
    // Uses the current calendar time at the moment of the call.
    recordDateTime.SetFromTime(std::time(nullptr));
}

void FileSetDesc::WriteBody(const FieldWriter& out) const {
    Fields(*this, out);
}

uint32_t FileSetDesc::ReadBody(const FieldReader& in) {
    Fields(*this, in);
    return 0;
}

}  // namespace lumora::udf
