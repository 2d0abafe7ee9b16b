#pragma once

#include <cstdint>

namespace lumora::udf {

// Status codes that descriptors keep instead of raising.
enum Status : uint32_t {
    kStatusGood = 0,
    kStatusMissingBuffer = 1,
    kStatusBadChecksum = 4,
    kStatusBadCrc = 7,
    kStatusWrongIdentifier = 8,
    // A descriptor's variable parts do not fit in the block (written or read).
    kStatusDoesNotFit = 90,
    // A file identifier is longer than the 254 bytes its length byte can hold.
    kStatusIdentifierTooLong = 91,
    // A file entry names one of the reserved allocation descriptor types 4 to 7.
    kStatusReservedAllocationType = 92,
    // A value is wider than the bits of its field (an extent length of 2^30 bytes or more, say).
    kStatusValueTooWide = 93,
    // A file entry's allocation descriptor length is not a whole number of descriptors of its
    // type: the bytes left over would be neither read nor written.
    kStatusPartialAllocationDescriptor = 94,
    kStatusBadAttributeLength = 706,
};

}  // namespace lumora::udf
