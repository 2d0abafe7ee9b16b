// What the host holds at a path, seen without following a final symbolic link: the scanner
// enters links and refuses FIFOs, devices and sockets before the file layer would open them.
#pragma once

#include <cstdint>
#include <string>

namespace lumora::imaging {

enum class HostEntryKind { kMissing, kFile, kFolder, kLink, kSpecial };

/// One host entry; for a link, target_kind and the figures describe what the link leads to
/// (through any chain), or the link itself when it leads nowhere.
struct HostEntry {
    HostEntryKind kind = HostEntryKind::kMissing;
    HostEntryKind target_kind = HostEntryKind::kMissing;
    /// Bytes of a file, or of the file a link leads to; 0 otherwise.
    uint64_t size = 0;
    /// Modification time, seconds since 1970.
    int64_t modified = 0;
};

/// Inspects the path; a path that cannot be inspected reads as missing.
HostEntry InspectHostEntry(const std::string& path);

}  // namespace lumora::imaging
