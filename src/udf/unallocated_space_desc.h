#pragma once

#include <cstdint>

#include "udf/tagged_descriptor.h"

namespace lumora::udf {

// Fields of the unallocated space descriptor (its allocation descriptors are not held).
struct UnallocatedSpaceFields {
    uint32_t volDescSeqNo = 0;
    uint32_t numAllocDescs = 0;

    bool operator==(const UnallocatedSpaceFields&) const = default;
};

// The unallocated space descriptor (tag 7); 512 bytes until the caller sets another length.
class UnallocatedSpaceDesc : public TaggedDescriptor, public UnallocatedSpaceFields {
  public:
    static constexpr uint16_t kTagIdentifier = 7;
    static constexpr uint32_t kLength = 512;

    UnallocatedSpaceDesc() : TaggedDescriptor(kTagIdentifier, kLength) {}

  protected:
    void Clear() override { static_cast<UnallocatedSpaceFields&>(*this) = {}; }
    void WriteBody(const FieldWriter& out) const override;
    uint32_t ReadBody(const FieldReader& in) override;
    uint32_t FixedLength() const override { return 24; }
};

// The terminating descriptor (tag 8, 512 bytes) that ends a descriptor sequence.
class TerminatingDesc : public TaggedDescriptor {
  public:
    static constexpr uint16_t kTagIdentifier = 8;
    static constexpr uint32_t kLength = 512;

    TerminatingDesc() : TaggedDescriptor(kTagIdentifier, kLength) {}

  protected:
    void WriteBody(const FieldWriter& out) const override { out.Zero(16, 496); }
    uint32_t ReadBody(const FieldReader&) override { return 0; }
    uint32_t FixedLength() const override { return kLength; }
};

}  // namespace lumora::udf
