#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "udf/ad_table.h"
#include "udf/address_fields.h"
#include "udf/icb_tag.h"
#include "udf/reg_id.h"
#include "udf/tagged_descriptor.h"
#include "udf/time_stamp.h"

namespace lumora::udf {

// Fixed fields of a file entry.
struct FileEntryFields {
    IcbTag icbTag;
    uint32_t uid = 0;
    uint32_t gid = 0;
    BitRange permissions_all{0, 0x7FFF};
    BitRange permissions_reserved{15, 0x1FFFF};
    uint16_t fileLinkCount = 0;
    uint8_t recordFormat = 0;
    uint8_t recordDisplayAttr = 0;
    uint32_t recordLength = 0;
    uint64_t infoLength = 0;
    uint64_t logicalBlocksRecorded = 0;
    TimeStamp accessTime;
    TimeStamp modifyTime;
    TimeStamp attributeTime;
    uint32_t checkpoint = 1;
    LongAD extAttrICB;
    ImplRegID implementID;
    uint64_t uniqueID = 0;

    bool operator==(const FileEntryFields&) const = default;
};

// A file entry (tag 261): 176 fixed bytes, then the extended attribute area (L_EA bytes)
// and the allocation descriptors (L_AD bytes).
class FileEntry : public TaggedDescriptor, public FileEntryFields {
  public:
    static constexpr uint16_t kTagIdentifier = 261;
    static constexpr uint32_t kFixedLength = 176;

    // An entry with `count` allocation descriptors of `type` (taken AND 7) and no extended
    // attributes.
    FileEntry(size_t count, int type);

    // Gives the entry a zeroed extended attribute area of `length` bytes; answers 90 when it
    // would not fit in the block and 706 when not a multiple of 4, leaving no area then.
    uint32_t PrepareBuffer(uint32_t blockSize, uint32_t length);
    // Gives the entry `count` cleared allocation descriptors of `type`; answers 90, leaving
    // none, when the entry would outgrow the block.
    uint32_t SetAllocation(uint32_t blockSize, size_t count, int type);

    uint32_t LenExtendedAttr() const { return static_cast<uint32_t>(extendedAttrs_.size()); }
    uint32_t LenAllocDesc() const { return static_cast<uint32_t>(allocDescs_.Size()); }
    std::span<uint8_t> ExtendedAttrs() { return extendedAttrs_; }
    std::span<const uint8_t> ExtendedAttrs() const { return extendedAttrs_; }
    const ADTable& AllocDescs() const { return allocDescs_; }
    std::span<ShortAD> ShortADs() { return allocDescs_.Shorts(); }
    std::span<LongAD> LongADs() { return allocDescs_.Longs(); }
    std::span<ExtAD> ExtADs() { return allocDescs_.Exts(); }
    std::span<uint8_t> EmbeddedData() { return allocDescs_.Embedded(); }

  protected:
    void Clear() override;
    void WriteBody(const FieldWriter& out) const override;
    uint32_t ReadBody(const FieldReader& in) override;
    uint32_t FixedLength() const override { return kFixedLength; }

    void Layout() override;

  private:
    std::vector<uint8_t> extendedAttrs_;
    ADTable allocDescs_;
};

}  // namespace lumora::udf
