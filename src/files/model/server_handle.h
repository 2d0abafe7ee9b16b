#pragma once

#include <cstdint>

#include "files/model/base_server.h"
#include "files/model/handle_base.h"

namespace lumora {

class AVTree;
class DirEntryHandle;
class SSE_VOLUME;

/// The counted handle of a server; every operation answers -16033 when empty.
class ServerHandle : public HandleBase<BASE_SERVER, ObjectKind::Server, true> {
  public:
    ServerHandle() = default;
    /// A new server of the type from the Servers registry (0 means the local server, 4).
    explicit ServerHandle(int32_t serverType);

    /// The volume that holds the path.
    int32_t LookupVolumeOfPath(SSE_VOLUME& volume, const char* path, bool refresh,
                               bool caseSensitive) const;
    /// The volume that holds the system.
    int32_t GetSystemVolume(SSE_VOLUME& volume) const;
    /// The entry of a path; flags 1 compares the volume name case-sensitively. The out handle
    /// takes whatever the lookup made, also on failure.
    int32_t Lookup(const char* path, DirEntryHandle& entry, int32_t flags) const;
    /// Mounts the volume a stored record describes.
    int32_t MountVolume(SSE_VOLUME& volume, AVTree* description, int32_t flags) const;
    /// The entry a stored location record names.
    int32_t GetDirectoryEntry(DirEntryHandle& entry, AVTree* record) const;
    /// Resolves a stored alias record.
    int32_t ResolveAlias(DirEntryHandle& entry, AVTree* alias, int32_t flags) const;
    /// Empties the volume table shared by the local servers.
    void ReleaseVolumes() const;
};

}  // namespace lumora
