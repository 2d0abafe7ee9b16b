/*
 * Declares the partition descriptor as a tagged descriptor over a separate field struct. Clear
 * resets every field by assigning a fresh PartitionFields, and equality compares fields only. The
 * partition header is a nested 128-byte part written at offset 56, inside the contents-use area.
 */
#pragma once

#include <array>
#include <cstdint>

#include "udf/address_fields.h"
#include "udf/reg_id.h"
#include "udf/tagged_descriptor.h"

namespace lumora::udf {

// The partition header of the "+NSR02" partition contents use (128 bytes).
struct PartitionHdrDesc {
    ShortAD unallocatedSpaceTable;
    ShortAD unallocatedSpaceBitmap;
    ShortAD partitionIntegrityTable;
    ShortAD freedSpaceTable;
    ShortAD freedSpaceBitmap;

    void Write(const FieldWriter& out) const { Fields(*this, out); }
    void Read(const FieldReader& in) { Fields(*this, in); }
    bool operator==(const PartitionHdrDesc&) const = default;

  private:
    template <class Self, class Io>
    static void Fields(Self& self, const Io& io) {
        // Five 8-byte short allocation descriptors fill bytes 0 to 40, and the remaining 88 bytes
        // are zeroed, giving 128.
        io.Part(0, self.unallocatedSpaceTable);
        io.Part(8, self.unallocatedSpaceBitmap);
        io.Part(16, self.partitionIntegrityTable);
        io.Part(24, self.freedSpaceTable);
        io.Part(32, self.freedSpaceBitmap);
        io.Zero(40, 88);
    }
};

// Fields of the partition descriptor.
struct PartitionFields {
    PartitionFields();

    uint32_t volDescSeqNo = 0;
    BitFlag partitionFlags_allocation{0};
    BitRange partitionFlags_reserved{1, 0x7FFF};
    uint16_t partitionNo = 0;
    RegID partitionContents;
    PartitionHdrDesc partitionHdrDesc;
    uint32_t accessType = 3;
    uint32_t partStartLoc = 0;
    uint32_t partLength = 0;
    ImplRegID implementID;
    // Copied raw between bytes 228 and 356, so its 128 bytes fill that span exactly.
    std::array<uint8_t, 128> implementUse{};

    bool operator==(const PartitionFields&) const = default;
};

// The partition descriptor (tag 5, 512 bytes).
class PartitionDesc : public TaggedDescriptor, public PartitionFields {
  public:
    static constexpr uint16_t kTagIdentifier = 5;
    static constexpr uint32_t kLength = 512;

    PartitionDesc() : TaggedDescriptor(kTagIdentifier, kLength) {}

  protected:
    // The assigned value is built by the PartitionFields constructor, so after Clear the
    // allocation flag is still set and the contents identifier is still in place.
    void Clear() override { static_cast<PartitionFields&>(*this) = {}; }
    void WriteBody(const FieldWriter& out) const override;
    uint32_t ReadBody(const FieldReader& in) override;
    uint32_t FixedLength() const override { return kLength; }
};

}  // namespace lumora::udf
