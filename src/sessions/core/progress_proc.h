// The one progress callback of long stream operations, header scans and audio encoders.
#pragma once

#include <cstdint>

namespace lumora {

/// Progress of a long operation: (amount done, amount in all, the caller's pointer), both
/// amounts unsigned 32-bit; a non-zero answer asks the operation to stop (a scan stops with that
/// answer as its code).
using StreamProgressProc = int32_t (*)(uint32_t done, uint32_t total, void* user);

}  // namespace lumora
