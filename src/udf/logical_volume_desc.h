#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "udf/address_fields.h"
#include "udf/reg_id.h"
#include "udf/tagged_descriptor.h"
#include "udf/udf_string.h"

namespace lumora::udf {

// A type 1 partition map (6 bytes).
struct PartitionMap {
    uint8_t mapType = 1;
    uint8_t mapLength = 6;
    uint16_t volumeSeqNo = 0;
    uint16_t partitionNo = 0;

    bool operator==(const PartitionMap&) const = default;
};

// The partition maps of a logical volume, one after another.
class PartMapTable {
  public:
    static constexpr size_t kMapSize = 6;

    explicit PartMapTable(size_t count) : maps_(count) {}

    size_t Count() const { return maps_.size(); }
    // The map, or a spare that is never written when the index is out of range.
    PartitionMap& At(size_t index);
    // `count` fresh type 1 maps.
    void Resize(size_t count) { maps_.assign(count, PartitionMap{}); }

    void Write(const FieldWriter& out) const;
    void Read(const FieldReader& in);
    bool operator==(const PartMapTable& other) const { return maps_ == other.maps_; }

  private:
    std::vector<PartitionMap> maps_;
    PartitionMap spare_;
};

// Fields of the logical volume descriptor.
struct LogicalVolumeFields {
    explicit LogicalVolumeFields(size_t mapCount);

    uint32_t volDescSeqNo = 0;
    CharSpec descCharSet;
    Dstring logicalVolumeID{128};
    uint32_t logicalBlockSize = 0;
    DomainRegID domainID;
    LongAD logicalVolContentsUse;
    uint32_t mapTableLength = 0;
    uint32_t noPartMaps = 0;
    ImplRegID implementID;
    std::array<uint8_t, 128> implementUse{};
    ExtentAd integritySeqExtent;
    PartMapTable partitionMapTable;

    bool operator==(const LogicalVolumeFields&) const = default;
};

// The logical volume descriptor (tag 6, 440 + 6 bytes per partition map).
class LogicalVolumeDesc : public TaggedDescriptor, public LogicalVolumeFields {
  public:
    static constexpr uint16_t kTagIdentifier = 6;
    static constexpr uint32_t kFixedLength = 440;

    explicit LogicalVolumeDesc(size_t mapCount);

  protected:
    void Clear() override;
    void WriteBody(const FieldWriter& out) const override;
    uint32_t ReadBody(const FieldReader& in) override;
    uint32_t FixedLength() const override { return kFixedLength; }
    // The length covers the fixed part and every map of the table.
    void Layout() override;

  private:
    size_t mapCount_;
};

}  // namespace lumora::udf
