/*
 * Maps the logical volume integrity descriptor, whose two per-partition tables make its layout
 * depend on the partition count. One Fields template serves both writing and reading, so each
 * offset is stated once. The count is fixed at construction and sets the table sizes, the
 * descriptor length and where the trailing implementation-use fields start. Construction stamps
 * the current local time and marks the integrity open.
 */
#include "udf/logical_volume_integrity_desc.h"

#include <ctime>

namespace lumora::udf {
namespace {

constexpr uint32_t kTablesOffset = 80;
constexpr uint32_t kLengthWithoutTables = 126;

template <class Self, class Io>
void Fields(Self& d, const Io& io, size_t partitionCount) {
    io.Part(16, d.recordDateTime);
    io.Number(28, d.integrityType_);
    io.Part(32, d.nextIntegrityExtent);
    io.Number(40, d.uniqueID);
    io.Zero(48, 24);
    io.Number(72, d.numPartitions);
    io.Number(76, d.lenImplementUse);
    // Each table holds one 4-byte entry per partition: with 3 partitions, tables is 12, the size
    // table starts at 92 and the trailing fields at 104.
    size_t tables = 4 * partitionCount;
    io.Part(kTablesOffset, d.freeSpaceTable);
    io.Part(kTablesOffset + tables, d.sizeTable);
    // The trailing fields use offsets relative to the end of both tables, so they move with the
    // partition count.
    const auto behind = io.At(kTablesOffset + 2 * tables);
    behind.Part(0, d.implementID);
    behind.Number(32, d.numFiles);
    behind.Number(36, d.numDirectories);
    behind.Number(40, d.MinimumUDFReadRevision);
    behind.Number(42, d.MinimumUDFWriteRevision);
    behind.Number(44, d.MaximumUDFWriteRevision);
}

}  // namespace

LogicalVolumeIntegrityFields::LogicalVolumeIntegrityFields(size_t partitionCount)
    : numPartitions(static_cast<uint32_t>(partitionCount)),
      freeSpaceTable(partitionCount),
      sizeTable(partitionCount) {}

LogicalVolumeIntegrityDesc::LogicalVolumeIntegrityDesc(size_t partitionCount)
    : TaggedDescriptor(kTagIdentifier,
                       static_cast<uint32_t>(kLengthWithoutTables + 8 * partitionCount)),
      LogicalVolumeIntegrityFields(partitionCount),
      partitionCount_(partitionCount) {
    SetDefaults();
}

void LogicalVolumeIntegrityDesc::Clear() {
    // Rebuilding the fields with the stored count keeps both tables at the size the descriptor
    // length was laid out for.
    static_cast<LogicalVolumeIntegrityFields&>(*this) =
        LogicalVolumeIntegrityFields(partitionCount_);
}

void LogicalVolumeIntegrityDesc::SetDefaults() {
    recordDateTime.SetFromTime(std::time(nullptr));
    integrityType_ = kOpen;
}

uint32_t LogicalVolumeIntegrityDesc::FixedLength() const {
    return static_cast<uint32_t>(kLengthWithoutTables + 8 * partitionCount_);
}

void LogicalVolumeIntegrityDesc::WriteBody(const FieldWriter& out) const {
    Fields(*this, out, partitionCount_);
}

uint32_t LogicalVolumeIntegrityDesc::ReadBody(const FieldReader& in) {
    Fields(*this, in, partitionCount_);
    // The tables are read at the size set by the constructor, not by the recorded numPartitions.
    return 0;
}

}  // namespace lumora::udf
