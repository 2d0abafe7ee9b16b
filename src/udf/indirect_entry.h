/*
 * Declares the 52-byte indirect entry: an ICB tag followed by the long address of another ICB. Its
 * fields sit in their own struct, so Clear resets them by assignment and operator== compares them.
 */
#pragma once

#include <cstdint>

#include "udf/address_fields.h"
#include "udf/icb_tag.h"
#include "udf/tagged_descriptor.h"

namespace lumora::udf {

// Fields of the indirect entry.
struct IndirectEntryFields {
    // Because {} runs this constructor, Clear keeps the indirect file type.
    IndirectEntryFields() { icbTag.fileType = IcbTag::kFileTypeIndirect; }

    IcbTag icbTag;
    LongAD indirectICB;

    bool operator==(const IndirectEntryFields&) const = default;
};

// An indirect entry (tag 259, 52 bytes), read only.
class IndirectEntry : public TaggedDescriptor, public IndirectEntryFields {
  public:
    static constexpr uint16_t kTagIdentifier = 259;
    static constexpr uint32_t kLength = 52;

    IndirectEntry() : TaggedDescriptor(kTagIdentifier, kLength) {}

  protected:
    void Clear() override { static_cast<IndirectEntryFields&>(*this) = {}; }
    void WriteBody(const FieldWriter& out) const override;
    uint32_t ReadBody(const FieldReader& in) override;
    uint32_t FixedLength() const override { return kLength; }
};

}  // namespace lumora::udf
