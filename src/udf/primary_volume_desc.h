/*
 * Declares the primary volume descriptor as a tagged descriptor over a separate field struct. The
 * member initializers are the cleared values, so Clear can reset by assignment and equality
 * compares only the recorded fields. The values set at construction come from SetDefaults instead.
 */
#pragma once

#include <cstdint>

#include "udf/address_fields.h"
#include "udf/reg_id.h"
#include "udf/tagged_descriptor.h"
#include "udf/time_stamp.h"
#include "udf/udf_string.h"

namespace lumora::udf {

// Fields of the primary volume descriptor, at their cleared values.
struct PrimaryVolumeFields {
    uint32_t volDescSeqNo = 0;
    uint32_t priVolDescNo = 0;
    // Each Dstring's width equals the gap to the next offset: 32 bytes from 24, 128 from 72.
    Dstring volumeIdentifier{32};
    uint16_t volumeSeqNo = 0;
    uint16_t maxVolumeSeqNo = 0;
    uint16_t interchgLvl = 3;
    uint16_t maxInterchgLvl = 3;
    uint32_t charSetList = 1;
    uint32_t maxCharSetList = 1;
    Dstring volumeSetID{128};
    CharSpec descCharSet;
    CharSpec explCharSet;
    ExtentAd volAbstract;
    ExtentAd volCopyrightNotice;
    RegID applicationID;
    TimeStamp recordDateTime;
    ImplRegID implementID;
    uint32_t preVolDescSeqLoc = 0;
    // Bit 0 of the flags word, which SetDefaults turns on.
    BitFlag flags_commonVolSetIdent{0};
    BitRange flags_reserved{1, 0x7FFF};

    bool operator==(const PrimaryVolumeFields&) const = default;
};

// The primary volume descriptor (tag 1, 512 bytes).
class PrimaryVolumeDesc : public TaggedDescriptor, public PrimaryVolumeFields {
  public:
    static constexpr uint16_t kTagIdentifier = 1;
    static constexpr uint32_t kLength = 512;

    PrimaryVolumeDesc();

  protected:
    void Clear() override;
    void SetDefaults() override;
    void WriteBody(const FieldWriter& out) const override;
    uint32_t ReadBody(const FieldReader& in) override;
    uint32_t FixedLength() const override { return kLength; }
};

}  // namespace lumora::udf
