#include "records/mlp_access_unit.h"

#include "runtime/errors.h"

namespace lumora {

void MLP_access_unit::AttachFromStream(ByteSource* source, Byte** cursor, BSPMolecule* holder) {
    AttachHeadFromStream(source, cursor, holder);
    ReadSubstreams(source);
}

void MLP_access_unit::AttachHeadFromStream(ByteSource* source, Byte** cursor, BSPMolecule* holder) {
    Record::AttachFromStream(source, cursor, holder);
    substream_directory.clear();
    substream_segment.clear();
}

void MLP_access_unit::ReadSubstreams(ByteSource* source) {
    const std::uint32_t count = major_sync_info.substreamCount.Get();
    // The count is checked before anything is read, so that a damaged head never claims
    // bytes past the few that a DVD-Audio stream's head holds.
    if (count > kMostSubstreams)
        ThrowError("More that two MLP substreams is not legal on DVD Audio.");
    constexpr std::uint32_t kPerSubstream =
        lumora::substream_directory::kSize + lumora::substream_segment::kSize;
    Byte bytes[kMostSubstreams * kPerSubstream] = {};
    ReadBytes(source, bytes, count * kPerSubstream);
    MemorySource parsed({bytes, count * kPerSubstream});
    substream_directory.resize(count);
    for (auto& entry : substream_directory) entry.AttachFromStream(&parsed, nullptr, this);
    substream_segment.resize(count);
    for (auto& segment : substream_segment) segment.AttachFromStream(&parsed, nullptr, this);
}

}  // namespace lumora
