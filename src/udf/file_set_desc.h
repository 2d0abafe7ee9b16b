/*
 * Declares the file set descriptor as a fixed-length tagged descriptor. Its fields live in a
 * separate struct, so Clear resets them by assigning a default struct and operator== compares them
 * member by member. Defaults give interchange levels 3 and character set lists 1.
 */
#pragma once

#include <cstdint>

#include "udf/address_fields.h"
#include "udf/reg_id.h"
#include "udf/tagged_descriptor.h"
#include "udf/time_stamp.h"
#include "udf/udf_string.h"

namespace lumora::udf {

// Fields of the file set descriptor.
struct FileSetFields {
    TimeStamp recordDateTime;
    uint16_t interchgLevel = 3;
    uint16_t maxInterchgLevel = 3;
    uint32_t charSetList = 1;
    uint32_t maxCharSetList = 1;
    uint32_t fileSetNo = 0;
    uint32_t fileSetDescNo = 0;
    CharSpec logicalVolumeIDCharSet;
    // Each Dstring width matches the gap to the next offset in Fields: 128 bytes at 112 and 32
    // bytes at 304.
    Dstring logicalVolumeID{128};
    CharSpec fileSetCharSet;
    Dstring fileSetID{32};
    Dstring copyrightFileID{32};
    Dstring abstractFileID{32};
    // The long address of the root folder's file entry.
    LongAD rootDirICB;
    DomainRegID domainID;
    LongAD nextExtent;

    bool operator==(const FileSetFields&) const = default;
};

// The file set descriptor (tag 256, 512 bytes) that names the root folder's file entry.
class FileSetDesc : public TaggedDescriptor, public FileSetFields {
  public:
    static constexpr uint16_t kTagIdentifier = 256;
    static constexpr uint32_t kLength = 512;

    FileSetDesc();

  protected:
    void Clear() override { static_cast<FileSetFields&>(*this) = {}; }
    void SetDefaults() override;
    void WriteBody(const FieldWriter& out) const override;
    uint32_t ReadBody(const FieldReader& in) override;
    uint32_t FixedLength() const override { return kLength; }
};

}  // namespace lumora::udf
