/*
 * Turns volume and server type numbers into printable names, using the 1-based number as an index
 * into a fixed table.
 */
#include "files/model/fs_types.h"

#include <array>

namespace lumora {

const char* VolumeTypeName(int32_t type) {
    static constexpr std::array<const char*, 14> kNames = {
        "VT_LOCAL",
        "VT_SEMI_LOCAL",
        "VT_REMOTE",
        "VT_HFS",
        "VT_SOC_REMOTE",
        "VT_DVD_HFS_FILE",
        "VT_LOCAL_UNMOUNTED",
        "VT_SEMI_LOCAL_UNMOUNTED",
        "VT_REMOTE_UNMOUNTED",
        "VT_UDF",
        "VT_HFS_MOFS",
        "VT_SHFS_MOFS",
        "VT_FTP",
        "VT_NTFS",
    };
    // 1 gives VT_LOCAL and 14 gives VT_NTFS; 0 and 15 (volume_type::kJoliet) fall outside and
    // answer VT_MOFS_UNKNOWN.
    if (type < 1 || type > 14) return "VT_MOFS_UNKNOWN";
    return kNames[static_cast<std::size_t>(type - 1)];
}

const char* ServerTypeName(int32_t type) {
    static constexpr std::array<const char*, 7> kNames = {
        "ST_MAC_LOCAL",     "ST_MAC_REMOTE", "ST_MAC_SOC_REMOTE", "ST_NT_LOCAL", "ST_NT_REMOTE",
        "ST_NT_SOC_REMOTE", "ST_FTP",
    };
    // Same 1-based rule: 4 (server_type::kNtLocal) gives ST_NT_LOCAL, while 0
    // (server_type::kDefault) answers ST_SERVER_UNKNOWN.
    if (type < 1 || type > 7) return "ST_SERVER_UNKNOWN";
    return kNames[static_cast<std::size_t>(type - 1)];
}

}  // namespace lumora
