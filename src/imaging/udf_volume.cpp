// The UDF volume: main and reserve descriptor sequences, integrity sequence and anchors.
#include <cstdio>

#include "imaging/udf_builder.h"
#include "imaging/udf_dates.h"
#include "udf/anchor_volume_desc.h"
#include "udf/implement_use_volume_desc.h"
#include "udf/logical_volume_desc.h"
#include "udf/logical_volume_integrity_desc.h"
#include "udf/partition_desc.h"
#include "udf/primary_volume_desc.h"
#include "udf/unallocated_space_desc.h"

namespace lumora::imaging {

namespace {

constexpr uint32_t kBlock = 2048;

// Keeps at most limit UTF-16 units of the text; shorter text passes through whole.
udf::UdfString Text(std::u16string_view text, size_t limit) {
    udf::UdfString value;
    value.Assign(text.substr(0, limit));
    return value;
}

// Both anchors name 32768-byte extents, which is 16 blocks of 2048. The main sequence starts at
// sector 32 and the reserve copy at sector 48, matching the layout WriteUdfVolume writes.
void FillAnchor(udf::AnchorVolumeDesc& anchor) {
    anchor.mainVolDescSeqExtent.Set(32768, 32);
    anchor.reserveVolDescSeqExtent.Set(32768, 48);
}

}  // namespace

int UDFBuilder::WriteUdfVolume(rt_stream& target, const ImageEntry& root) {
    const udf::TimeStamp recorded = TimeStampFromDateString(root.recording_date);
    // Nine bytes hold eight hex digits plus the terminator. The cast to unsigned keeps 32 bits, so
    // "%08x" never produces more than eight digits.
    char clock[9];
    std::snprintf(clock, sizeof clock, "%08x", static_cast<unsigned>(now_));
    // The volume set identifier is the eight clock digits, eight spaces, then the volume id; Text
    // later cuts the whole string to 126 units.
    const std::u16string volumeSet =
        std::u16string(clock, clock + 8) + u"        " + volume_.volume_id;
    // The partition covers the file area and the UDF metadata, starting at udfAreaStart_.
    const uint32_t partitionLength = fileAreaSectors_ + udfMetadataSectors_;

    descriptorWriter_.Init(&target, 32, 32, 0, 1);
    // Both passes write identical sequences. Six descriptors, each given one 2048-byte block, plus
    // ten zero blocks make 16 blocks. Counting from sector 32, the main sequence fills sectors
    // 32–47 and the reserve fills 48–63, as the anchor's extents state.
    for (int sequence = 0; sequence < 2; ++sequence) {
        udf::PrimaryVolumeDesc primary;
        primary.volumeIdentifier.SetText(Text(volume_.volume_id, 30));
        primary.volumeSeqNo = 1;
        primary.maxVolumeSeqNo = 1;
        primary.interchgLvl = 2;
        primary.maxInterchgLvl = 2;
        primary.volumeSetID.SetText(Text(volumeSet, 126));
        primary.recordDateTime = recorded;
        primary.flags_commonVolSetIdent.Set(false);

        udf::OSTAVolumeDesc info;
        info.volDescSeqNo = 1;
        info.logicalVolumeID.SetText(Text(volume_.volume_id, 126));

        udf::PartitionDesc partition;
        partition.volDescSeqNo = 2;
        partition.accessType = 1;
        partition.partStartLoc = udfAreaStart_;
        partition.partLength = partitionLength;

        udf::LogicalVolumeDesc logical(1);
        logical.volDescSeqNo = 3;
        logical.logicalVolumeID.SetText(Text(volume_.volume_id, 126));
        logical.logicalBlockSize = kBlock;
        logical.domainID.SetWriteProtect(3);
        logical.logicalVolContentsUse.length.Set(2 * kBlock);
        // Points at two blocks at sector 64, the first sector after the reserve sequence, where
        // the integrity descriptor and its terminator are written below.
        logical.integritySeqExtent.Set(2 * kBlock, 64);
        logical.partitionMapTable.At(0).volumeSeqNo = 1;

        udf::UnallocatedSpaceDesc space;
        space.volDescSeqNo = 4;
        space.SetDescriptorLength(24);

        udf::TerminatingDesc terminator;
        udf::TaggedDescriptor* sequenceDescriptors[] = {&primary, &info,  &partition,
                                                        &logical, &space, &terminator};
        for (udf::TaggedDescriptor* descriptor : sequenceDescriptors) {
            if (int result = descriptorWriter_.WriteDescriptor(*descriptor, kBlock); result != 0) {
                return result;
            }
        }
        if (int result = descriptorWriter_.WriteZeros(10 * kBlock); result != 0) return result;
    }

    udf::LogicalVolumeIntegrityDesc integrity(1);
    integrity.recordDateTime = recorded;
    integrity.integrityType_ = udf::LogicalVolumeIntegrityDesc::kClose;
    integrity.uniqueID = uint64_t{udfMetadataSectors_} + 16;
    integrity.freeSpaceTable.At(0) = 0;
    integrity.sizeTable.At(0) = partitionLength;
    integrity.numFiles = udfFileCount_;
    integrity.numDirectories = udfDirectoryCount_;
    integrity.MinimumUDFReadRevision = 0x0102;
    integrity.MinimumUDFWriteRevision = 0x0102;
    integrity.MaximumUDFWriteRevision = 0x0102;
    udf::TerminatingDesc terminator;
    // Any nonzero result from the writer stops the volume at once and is returned unchanged.
    if (int result = descriptorWriter_.WriteDescriptor(integrity, kBlock); result != 0) {
        return result;
    }
    if (int result = descriptorWriter_.WriteDescriptor(terminator, kBlock); result != 0) {
        return result;
    }
    // The integrity descriptor and its terminator fill sectors 64 and 65; 190 zero blocks then
    // cover sectors 66–255, so the anchor that follows lands at sector 256.
    if (int result = descriptorWriter_.WriteZeros(190 * kBlock); result != 0) return result;
    udf::AnchorVolumeDesc anchor;
    FillAnchor(anchor);
    return descriptorWriter_.WriteDescriptor(anchor, kBlock);
}

int UDFBuilder::WriteClosingAnchor(rt_stream& target) {
    // The anchor is placed at the sector under the current write position, and integer division
    // drops any partial block. Its extents still point back to the sequences at sectors 32 and 48.
    const auto sector = static_cast<uint32_t>(target.GetWritePosition() / kBlock);
    descriptorWriter_.Init(&target, sector, sector, 0, 1);
    udf::AnchorVolumeDesc anchor;
    FillAnchor(anchor);
    return descriptorWriter_.WriteDescriptor(anchor, kBlock);
}

}  // namespace lumora::imaging
