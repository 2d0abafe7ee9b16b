#pragma once

#include <cstdint>

#include "udf/address_fields.h"
#include "udf/number_table.h"
#include "udf/reg_id.h"
#include "udf/tagged_descriptor.h"
#include "udf/time_stamp.h"

namespace lumora::udf {

// Fields of the logical volume integrity descriptor.
struct LogicalVolumeIntegrityFields {
    explicit LogicalVolumeIntegrityFields(size_t partitionCount);

    // Integrity types: 0 open, 1 close.
    static constexpr uint32_t kOpen = 0;
    static constexpr uint32_t kClose = 1;

    TimeStamp recordDateTime;
    uint32_t integrityType_ = kOpen;
    ExtentAd nextIntegrityExtent;
    uint64_t uniqueID = 0;
    uint32_t numPartitions = 0;
    uint32_t lenImplementUse = 46;
    Uint32Table freeSpaceTable;
    Uint32Table sizeTable;
    ImplRegID implementID;
    uint32_t numFiles = 0;
    uint32_t numDirectories = 0;
    uint16_t MinimumUDFReadRevision = 0;
    uint16_t MinimumUDFWriteRevision = 0;
    uint16_t MaximumUDFWriteRevision = 0;

    bool operator==(const LogicalVolumeIntegrityFields&) const = default;
};

// The logical volume integrity descriptor (tag 9, 126 + 8 bytes per partition), whose
// implementation use is the 46 bytes of UDF: identifier, file and folder counts, revisions.
class LogicalVolumeIntegrityDesc : public TaggedDescriptor, public LogicalVolumeIntegrityFields {
  public:
    static constexpr uint16_t kTagIdentifier = 9;

    explicit LogicalVolumeIntegrityDesc(size_t partitionCount);

  protected:
    void Clear() override;
    void SetDefaults() override;
    void WriteBody(const FieldWriter& out) const override;
    uint32_t ReadBody(const FieldReader& in) override;
    uint32_t FixedLength() const override;

  private:
    size_t partitionCount_;
};

}  // namespace lumora::udf
