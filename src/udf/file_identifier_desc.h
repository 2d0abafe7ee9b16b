#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "udf/address_fields.h"
#include "udf/bit_fields.h"
#include "udf/tagged_descriptor.h"
#include "udf/udf_string.h"

namespace lumora::udf {

// Fixed fields of a file identifier descriptor.
struct FileIdentifierFields {
    uint16_t fileVersionNo = 1;
    BitFlag hidden{0};
    BitFlag directory{1};
    BitFlag deleted{2};
    BitFlag parent{3};
    BitRange reserved{4, 0xF};
    LongAD icb;
    // L_IU; a change takes effect at the next SetFileIdentifier.
    uint16_t implementLength = 0;

    bool operator==(const FileIdentifierFields&) const = default;
};

// A file identifier descriptor (tag 257): one folder entry, 38 fixed bytes, implementation use,
// the identifier and padding to a multiple of 4.
class FileIdentifierDesc : public TaggedDescriptor, public FileIdentifierFields {
  public:
    static constexpr uint16_t kTagIdentifier = 257;
    static constexpr uint32_t kFixedLength = 38;
    // The identifier bytes that fit behind the compression identifier in the 8-bit L_FI.
    static constexpr size_t kMaxIdentifierBytes = 254;

    explicit FileIdentifierDesc(const UdfString& identifier = UdfString());

    // Stores the identifier and lays the descriptor out again; an identifier longer than
    // 254 bytes is refused with status 91, since cutting it could make two names equal.
    uint32_t SetFileIdentifier(const UdfString& identifier);
    const UdfString& Identifier() const { return identifier_; }
    // L_FI: the identifier's bytes + 1, or 0 for the empty (parent) identifier.
    uint8_t LenFileID() const { return lenFileID_; }
    std::span<uint8_t> ImplementUse() { return implementUse_; }

  protected:
    void Clear() override;
    void WriteBody(const FieldWriter& out) const override;
    uint32_t ReadBody(const FieldReader& in) override;
    uint32_t FixedLength() const override { return kFixedLength; }

    void Layout() override;

  private:
    UdfString identifier_;
    uint8_t lenFileID_ = 0;
    std::vector<uint8_t> implementUse_;
};

}  // namespace lumora::udf
