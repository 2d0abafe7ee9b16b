// How long each recorder command may take before it is given up.
#pragma once

#include <cstdint>

namespace lumora::block_device {

/// The time limit of a command by its operation code: seconds for the quick queries, minutes
/// for writing, loading and reserving, an hour for the commands that write the lead-out.
uint32_t CommandTimeLimitMs(uint8_t operation_code);

}  // namespace lumora::block_device
