#pragma once

#include <cstdint>
#include <source_location>

namespace lumora {

class BASE_COMMON;

/// Whether a failed call read from the medium or changed it; picks the code of I/O errors.
enum class IoDirection { Read, Write };

/// The MOFS code of a system error number; always negative, also for 0 and unknown numbers.
int32_t MofsCodeFromErrno(int error, IoDirection direction);

/// Maps a failed call's errno into the object's status, writes the failure line (except for
/// -16019) and answers the code.
int32_t Last_to_MOFS_Error(BASE_COMMON& object, int error, IoDirection direction,
                           const char* operation,
                           std::source_location where = std::source_location::current());

/// Maps a failed call's errno into the object's status without the failure line.
int32_t MapErrnoQuietly(BASE_COMMON& object, int error, IoDirection direction);

}  // namespace lumora
