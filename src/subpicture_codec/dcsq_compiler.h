// Compiles display-control script text into the display-control sequence table of a unit.
#pragma once

#include <cstdint>
#include <istream>
#include <string_view>

#include "records/byte_stream.h"

namespace lumora {

/// Compiles the whole script and appends its sequence table to output; tableOffset is the
/// table's offset from the unit's first byte. Returns 0, or 1 after a syntax error, a parse
/// stack overflow or a value its field cannot hold, whose message ("syntax error, near line 3")
/// goes to the diagnostics sink. Sequences completed before an error may have been appended.
int ParseDCSQScript(std::istream& input, ByteSink& output, std::uint16_t tableOffset);
/// The same for script text in memory.
int ParseDCSQScript(std::string_view script, ByteSink& output, std::uint16_t tableOffset);

}  // namespace lumora
