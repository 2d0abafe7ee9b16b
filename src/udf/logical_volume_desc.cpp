/*
 * Encodes the logical volume descriptor: 440 fixed bytes through one shared offset table, followed
 * by a table of 6-byte type 1 partition maps. The count given to the constructor sets the initial
 * table and length. On read, the count at 268 is bounds-checked, the table is resized to it, and
 * Layout recomputes the length.
 */
#include "udf/logical_volume_desc.h"

#include "udf/status.h"

namespace lumora::udf {
namespace {

template <class Self, class Io>
void Fields(Self& d, const Io& io) {
    io.Number(16, d.volDescSeqNo);
    io.Part(20, d.descCharSet);
    io.Part(84, d.logicalVolumeID);
    io.Number(212, d.logicalBlockSize);
    io.Part(216, d.domainID);
    io.Part(248, d.logicalVolContentsUse);
    io.Number(264, d.mapTableLength);
    io.Number(268, d.noPartMaps);
    io.Part(272, d.implementID);
    io.Raw(304, d.implementUse);
    io.Part(432, d.integritySeqExtent);
}

}  // namespace

PartitionMap& PartMapTable::At(size_t index) {
    if (index < maps_.size()) return maps_[index];
    // The spare is reset on each call, so writes through an out-of-range index never persist.
    spare_ = PartitionMap{};
    return spare_;
}

void PartMapTable::Write(const FieldWriter& out) const {
    for (size_t i = 0; i < maps_.size(); ++i) {
        const PartitionMap& map = maps_[i];
        // Map i starts 6 * i bytes into the table, so map 2 sits 12 bytes in, at byte 452 of the
        // descriptor.
        FieldWriter entry = out.At(kMapSize * i);
        entry.Number(0, map.mapType);
        entry.Number(1, map.mapLength);
        entry.Number(2, map.volumeSeqNo);
        entry.Number(4, map.partitionNo);
    }
}

void PartMapTable::Read(const FieldReader& in) {
    for (size_t i = 0; i < maps_.size(); ++i) {
        PartitionMap& map = maps_[i];
        FieldReader entry = in.At(kMapSize * i);
        entry.Number(0, map.mapType);
        entry.Number(1, map.mapLength);
        entry.Number(2, map.volumeSeqNo);
        entry.Number(4, map.partitionNo);
    }
}

// Two maps give a table length of 12 bytes.
LogicalVolumeFields::LogicalVolumeFields(size_t mapCount)
    : mapTableLength(static_cast<uint32_t>(PartMapTable::kMapSize * mapCount)),
      noPartMaps(static_cast<uint32_t>(mapCount)),
      partitionMapTable(mapCount) {}

LogicalVolumeDesc::LogicalVolumeDesc(size_t mapCount)
    : TaggedDescriptor(kTagIdentifier,
                       static_cast<uint32_t>(kFixedLength + PartMapTable::kMapSize * mapCount)),
      LogicalVolumeFields(mapCount),
      mapCount_(mapCount) {}

void LogicalVolumeDesc::Clear() {
    // Rebuilds from the count given at construction, not the current table size.
    static_cast<LogicalVolumeFields&>(*this) = LogicalVolumeFields(mapCount_);
}

void LogicalVolumeDesc::Layout() {
    SetDescriptorLength(
        static_cast<uint32_t>(kFixedLength + PartMapTable::kMapSize * partitionMapTable.Count()));
}

void LogicalVolumeDesc::WriteBody(const FieldWriter& out) const {
    Fields(*this, out);
    partitionMapTable.Write(out.At(kFixedLength));
}

uint32_t LogicalVolumeDesc::ReadBody(const FieldReader& in) {
    uint32_t count = 0;
    in.Number(268, count);
    // The maps must lie inside the block, and within a length the tag can record, before the
    // table is sized from the count.
    if (count > in.Available(kFixedLength) / PartMapTable::kMapSize ||
        count > (kMaxDescriptorLength - kFixedLength) / PartMapTable::kMapSize) {
        return kStatusDoesNotFit;
    }
    // Fields also reads noPartMaps again, now that the count is known to fit.
    Fields(*this, in);
    // Resize discards the old maps, so each read starts from fresh type 1 entries.
    partitionMapTable.Resize(count);
    partitionMapTable.Read(in.At(kFixedLength));
    // A recorded length short of the maps would leave them out when written again.
    Layout();
    return 0;
}

}  // namespace lumora::udf
