#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "udf/reg_id.h"

namespace lumora::udf {

// A read view of any extended attribute: its common header and, for implementation-use and
// application-use attributes, the identifier and header checksum.
class UdfEARecord {
  public:
    uint32_t attributeType = 0;
    uint8_t attributeSubtype = 0;
    uint32_t attributeLength = 0;
    // The length of the attribute's variable part (the number at byte 12), where it has one.
    uint32_t variableLength = 0;
    ImplRegID identifier;
    uint16_t headerChecksum = 0;
    // Bytes of the attribute's fixed part for its type.
    uint32_t fixedPart = 0;

    // Reads the attribute at the start of `attribute`; answers 90 when its header or its
    // recorded length reaches past the buffer, and 706 when that length is shorter than the
    // 12-byte common header.
    uint32_t Read(std::span<const uint8_t> attribute);
    // 706 when the recorded length is shorter than fixed and variable parts, rounded up to 4.
    uint32_t Validate() const;
    // The 23 identifier bytes.
    std::string IdentifierText() const { return identifier.IdentifierText(); }
};

}  // namespace lumora::udf
