/*
 * Parses the header of any extended attribute into a UdfEARecord. Read takes the 12-byte common
 * header, then the variable-part length and the identifier where the type has them. Validate then
 * checks the recorded length against the fixed and variable parts.
 */
#include "udf/udf_ea_record.h"

#include "udf/field_io.h"
#include "udf/status.h"

namespace lumora::udf {
namespace {

constexpr uint32_t kCommonHeader = 12;
constexpr uint32_t kImplementationUse = 2048;
constexpr uint32_t kApplicationUse = 65536;

// Fixed part for each attribute type of ECMA-167 4/14.10, 0 for unrecognised types.
uint32_t FixedPartOf(uint32_t type) {
    switch (type) {
        case 1:
            return 17;
        case 3:
            return 18;
        case 5:
        case 6:
            return 20;
        case 12:
            return 24;
        case kImplementationUse:
        case kApplicationUse:
            return 48;
        default:
            return 0;
    }
}

}  // namespace

// Resets the record first, so fields that a failing read never reaches hold defaults rather than
// an earlier attribute's values.
uint32_t UdfEARecord::Read(std::span<const uint8_t> attribute) {
    *this = UdfEARecord();
    if (attribute.size() < kCommonHeader) return kStatusDoesNotFit;
    FieldReader in(attribute);
    in.Number(0, attributeType);
    in.Number(4, attributeSubtype);
    in.Number(8, attributeLength);
    if (attributeLength > attribute.size()) return kStatusDoesNotFit;
    // Attributes are walked by their lengths: one that does not cover its own header would
    // leave the walk where it is.
    if (attributeLength < kCommonHeader) return kStatusBadAttributeLength;
    fixedPart = FixedPartOf(attributeType);
    // Type 3 has a fixed part but no length at byte 12, and unrecognised types (fixed part 0) are
    // not read past the common header.
    bool hasVariablePart = fixedPart != 0 && attributeType != 3;
    bool hasIdentifier = attributeType == kImplementationUse || attributeType == kApplicationUse;
    if (hasVariablePart) {
        if (attribute.size() < 16) return kStatusDoesNotFit;
        in.Number(12, variableLength);
    }
    if (hasIdentifier) {
        if (attribute.size() < 50) return kStatusDoesNotFit;
        in.Part(16, identifier);
        in.Number(48, headerChecksum);
    }
    // For unrecognised types the whole recorded length counts as fixed part, with variableLength
    // left at 0, so Validate accepts them only when that length is a multiple of 4: 13 rounds up
    // to 16 and fails.
    if (fixedPart == 0) fixedPart = attributeLength;
    return kStatusGood;
}

uint32_t UdfEARecord::Validate() const {
    // Sums in 64 bits so a large variableLength cannot wrap. For example, type 1 with
    // variableLength 5 needs (17 + 5 + 3) / 4 * 4 = 24 bytes.
    uint64_t needed = (uint64_t{fixedPart} + variableLength + 3) / 4 * 4;
    return attributeLength < needed ? kStatusBadAttributeLength : kStatusGood;
}

}  // namespace lumora::udf
