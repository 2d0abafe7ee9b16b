// Reading the version fields of session and stream files.
#pragma once

#include <cstdint>

namespace lumora {

/// floor(field x 10 + 0.5), the version an older "Version" field stands for; a value that is
/// not a number or lies beyond 32 bits counts as the largest version, so it is refused as newer.
int32_t RoundedVersion(double field);

/// trunc(field x 10), the number a session's "Version" field is checked with; the same guard.
int64_t TruncatedVersion(double field);

}  // namespace lumora
