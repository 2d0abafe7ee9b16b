#pragma once

#include "udf/address_fields.h"
#include "udf/tagged_descriptor.h"

namespace lumora::udf {

// Fields of the anchor volume descriptor pointer.
struct AnchorVolumeFields {
    ExtentAd mainVolDescSeqExtent;
    ExtentAd reserveVolDescSeqExtent;

    bool operator==(const AnchorVolumeFields&) const = default;
};

// The anchor volume descriptor pointer (tag 2, 512 bytes), found at sector 256.
class AnchorVolumeDesc : public TaggedDescriptor, public AnchorVolumeFields {
  public:
    static constexpr uint16_t kTagIdentifier = 2;
    static constexpr uint32_t kLength = 512;

    AnchorVolumeDesc() : TaggedDescriptor(kTagIdentifier, kLength) {}

  protected:
    void Clear() override { static_cast<AnchorVolumeFields&>(*this) = {}; }
    void WriteBody(const FieldWriter& out) const override;
    uint32_t ReadBody(const FieldReader& in) override;
    uint32_t FixedLength() const override { return kLength; }
};

}  // namespace lumora::udf
