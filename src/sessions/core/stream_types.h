// Printing the stream type codes of sessions and streams, and the type each import creates.
#pragma once

#include <cstdint>
#include <iosfwd>

#include "streams/stream_type_codes.h"

namespace lumora {

/// Writes the enumerator name of a code; 8, 9 and unknown codes write nothing.
std::ostream& operator<<(std::ostream& out, StreamTypeCode code);

/// The stream type a session import type creates; 0 when the import type creates nothing.
int32_t StreamTypeOfImport(int32_t importType);

}  // namespace lumora
