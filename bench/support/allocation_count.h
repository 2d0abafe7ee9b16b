#pragma once

#include <cstddef>

namespace lumora::bench {

/// The number of allocations made through operator new since the program started; a benchmark
/// linked with this counter reads it before and after its loop.
size_t AllocationCount();

}  // namespace lumora::bench
