#pragma once

#include <array>
#include <cstdint>

#include "udf/reg_id.h"
#include "udf/tagged_descriptor.h"
#include "udf/udf_string.h"

namespace lumora::udf {

// Fields of any implementation use volume descriptor, as read.
struct ImplementUseVolumeFields {
    uint32_t volDescSeqNo = 0;
    ImplRegID implementID;
    std::array<uint8_t, 460> implementUse{};

    bool operator==(const ImplementUseVolumeFields&) const = default;
};

// An implementation use volume descriptor of any implementation (tag 4, 512 bytes).
class ImplementUseVolumeDesc : public TaggedDescriptor, public ImplementUseVolumeFields {
  public:
    static constexpr uint16_t kTagIdentifier = 4;
    static constexpr uint32_t kLength = 512;

    ImplementUseVolumeDesc() : TaggedDescriptor(kTagIdentifier, kLength) {}

  protected:
    void Clear() override { static_cast<ImplementUseVolumeFields&>(*this) = {}; }
    void WriteBody(const FieldWriter& out) const override;
    uint32_t ReadBody(const FieldReader& in) override;
    uint32_t FixedLength() const override { return kLength; }
};

// Fields of the logical volume information descriptor.
struct OSTAVolumeFields {
    OSTAVolumeFields();

    uint32_t volDescSeqNo = 0;
    OSTARegID OSTAImplID;
    CharSpec descCharSet;
    Dstring logicalVolumeID{128};
    Dstring logicalVolumeInfo1{36};
    Dstring logicalVolumeInfo2{36};
    Dstring logicalVolumeInfo3{36};
    ImplRegID implementID;
    std::array<uint8_t, 128> implementUse{};

    bool operator==(const OSTAVolumeFields&) const = default;
};

// The implementation use volume descriptor that carries the logical volume information
// "*UDF LV Info" (tag 4, 512 bytes).
class OSTAVolumeDesc : public TaggedDescriptor, public OSTAVolumeFields {
  public:
    static constexpr uint16_t kTagIdentifier = 4;
    static constexpr uint32_t kLength = 512;

    OSTAVolumeDesc() : TaggedDescriptor(kTagIdentifier, kLength) {}

  protected:
    void Clear() override { static_cast<OSTAVolumeFields&>(*this) = {}; }
    void WriteBody(const FieldWriter& out) const override;
    uint32_t ReadBody(const FieldReader& in) override;
    uint32_t FixedLength() const override { return kLength; }
};

}  // namespace lumora::udf
