#pragma once

#include <cstdint>

#include "udf/tagged_descriptor.h"

namespace lumora::udf {

// Fields of the extended attribute header descriptor.
struct ExtendedAttrHeaderFields {
    uint32_t implAttrLocation = 0;
    uint32_t appAttrLocation = 0;

    bool operator==(const ExtendedAttrHeaderFields&) const = default;
};

// The header at the start of a file entry's extended attribute area (tag 262, 24 bytes):
// where the implementation-use and application-use attributes begin.
class ExtendedAttrHeaderDesc : public TaggedDescriptor, public ExtendedAttrHeaderFields {
  public:
    static constexpr uint16_t kTagIdentifier = 262;
    static constexpr uint32_t kLength = 24;

    ExtendedAttrHeaderDesc() : TaggedDescriptor(kTagIdentifier, kLength) {}

  protected:
    void Clear() override { static_cast<ExtendedAttrHeaderFields&>(*this) = {}; }
    void WriteBody(const FieldWriter& out) const override {
        out.Number(16, implAttrLocation);
        out.Number(20, appAttrLocation);
    }
    uint32_t ReadBody(const FieldReader& in) override {
        in.Number(16, implAttrLocation);
        in.Number(20, appAttrLocation);
        return 0;
    }
    uint32_t FixedLength() const override { return kLength; }
};

}  // namespace lumora::udf
