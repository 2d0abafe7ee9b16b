// Feeds arbitrary bytes to every UDF descriptor reader and to the extended-attribute reader: each
// must answer a status, never read outside the block, and a descriptor that reads back good must
// write again within the space it says it takes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz_support.h"
#include "udf/anchor_volume_desc.h"
#include "udf/extended_attr_header_desc.h"
#include "udf/file_entry.h"
#include "udf/file_identifier_desc.h"
#include "udf/file_set_desc.h"
#include "udf/implement_use_volume_desc.h"
#include "udf/indirect_entry.h"
#include "udf/logical_volume_desc.h"
#include "udf/logical_volume_integrity_desc.h"
#include "udf/partition_desc.h"
#include "udf/primary_volume_desc.h"
#include "udf/status.h"
#include "udf/udf_ea_record.h"
#include "udf/unallocated_space_desc.h"

namespace {

using namespace lumora::udf;

void ReadAndWrite(TaggedDescriptor& descriptor, std::span<const uint8_t> block) {
    descriptor.Read(block);
    if (descriptor.GetStatus() != kStatusGood) return;
    std::vector<uint8_t> again(descriptor.DescriptorLength());
    descriptor.Write(again, descriptor.Tag().location);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lumora::fuzz::Silence();
    // A copy of exactly the input, so that any read past it is caught.
    const std::vector<uint8_t> bytes(data, data + size);
    const std::span<const uint8_t> block(bytes);
    {
        AnchorVolumeDesc anchor;
        ReadAndWrite(anchor, block);
        PrimaryVolumeDesc primary;
        ReadAndWrite(primary, block);
        ImplementUseVolumeDesc implementation;
        ReadAndWrite(implementation, block);
        OSTAVolumeDesc osta;
        ReadAndWrite(osta, block);
        PartitionDesc partition;
        ReadAndWrite(partition, block);
        UnallocatedSpaceDesc unallocated;
        ReadAndWrite(unallocated, block);
        TerminatingDesc terminating;
        ReadAndWrite(terminating, block);
        FileSetDesc fileSet;
        ReadAndWrite(fileSet, block);
        FileIdentifierDesc identifier;
        ReadAndWrite(identifier, block);
        IndirectEntry indirect;
        ReadAndWrite(indirect, block);
        ExtendedAttrHeaderDesc attributes;
        ReadAndWrite(attributes, block);
    }
    for (size_t count : {size_t{0}, size_t{1}, size_t{2}}) {
        LogicalVolumeDesc volume(count);
        ReadAndWrite(volume, block);
        LogicalVolumeIntegrityDesc integrity(count);
        ReadAndWrite(integrity, block);
    }
    for (int type : {0, 1, 3}) {
        FileEntry entry(0, type);
        ReadAndWrite(entry, block);
    }
    UdfEARecord record;
    if (record.Read(block) == kStatusGood) record.Validate();
    return 0;
}
