// The recorder-and-media codes into which failed recorder commands are turned for the caller.
#pragma once

#include <cstdint>

#include "runtime/errors.h"
#include "runtime/messages.h"

namespace lumora::block_device {

/// The 'DVer' message of a recorder-and-media code that no operation names (-27201, -27204,
/// -27221, -27231, -27235, -27236), from the one table of imaging messages.
const CorvoMessage& RecorderMessage(int32_t code);

/// The code a caller sees for a command status: a packed sense value becomes its recorder or
/// media code (2/3A -27204, 2/04 -27231, 3/0C/09 -27236, 7/27 -27221, other 3/xx and 4/xx
/// -27235, anything else -27206); transport codes and codes of other families stay.
int32_t RecorderErrorCode(int32_t status);

/// True for a positive packed sense value or target status, which a caller must not see.
bool IsDriveStatus(int32_t code);

/// A 'DVer' error of the code of the status, whose message is the code's text followed by the
/// drive's answer and, when block is not negative, the block.
BR_X RecorderError(int32_t status, int32_t block);

}  // namespace lumora::block_device
