#pragma once

#include <cstdint>

namespace lumora {

/// The "OperatingSystem" value of location records written by this host's local server.
inline constexpr uint32_t kLocalOperatingSystem = 0x57496F73;

/// The key of the record that names the host.
inline constexpr const char* kOperatingSystemKey = "OperatingSystem";

/// The key of the record that holds the entry's full path.
inline constexpr const char* kFullPathNameKey = "FullPathName";

}  // namespace lumora
