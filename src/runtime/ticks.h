#pragma once

#include <cstdint>

namespace lumora {

/// Milliseconds of a monotonic clock (the system tick count); only differences mean anything.
int64_t GetTickCountMs();

}  // namespace lumora
