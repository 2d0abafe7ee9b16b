/*
 * Forwards server operations from a counted handle to the BASE_SERVER it holds. The constructor
 * gets the server from ServerRegistry, turning the default type into server_type::kNtLocal. Each
 * operation answers kOutOfMemory when the handle holds nothing. Otherwise it calls the server and
 * wraps the object that comes back into a volume or entry handle.
 */
#include "files/model/server_handle.h"

#include "files/model/base_dir_entry.h"
#include "files/model/dir_entry_handle.h"
#include "files/model/fs_types.h"
#include "files/model/mofs_codes.h"
#include "files/model/server_registry.h"
#include "files/model/sse_volume.h"

namespace lumora {

ServerHandle::ServerHandle(int32_t serverType)
    : HandleBase(ServerRegistry::Create(serverType == server_type::kDefault ? server_type::kNtLocal
                                                                            : serverType)) {}

int32_t ServerHandle::LookupVolumeOfPath(SSE_VOLUME& volume, const char* path, bool refresh,
                                         bool caseSensitive) const {
    // On success the out handle takes the volume found. On failure the caller's handle keeps what
    // it held before.
    if (IsEmpty()) return mofs::kOutOfMemory;
    BASE_VOLUME* found = nullptr;
    const int32_t code = object_->lookupVolumeOfPath(found, path, refresh, caseSensitive);
    if (code == 0) volume.Assign(found);
    return code;
}

int32_t ServerHandle::GetSystemVolume(SSE_VOLUME& volume) const {
    if (IsEmpty()) return mofs::kOutOfMemory;
    BASE_VOLUME* found = nullptr;
    const int32_t code = object_->getSystemVolume(found);
    if (code == 0) volume.Assign(found);
    return code;
}

int32_t ServerHandle::Lookup(const char* path, DirEntryHandle& entry, int32_t flags) const {
    if (IsEmpty()) return mofs::kOutOfMemory;
    BASE_DIR_ENTRY* found = nullptr;
    const int32_t code = object_->lookup(path, found, flags);
    // This one assigns even when the lookup fails, so the entry handle can change on a failing
    // code, unlike the other methods here.
    entry.Assign(found);
    return code;
}

int32_t ServerHandle::MountVolume(SSE_VOLUME& volume, AVTree* description, int32_t flags) const {
    if (IsEmpty()) return mofs::kOutOfMemory;
    BASE_VOLUME* found = nullptr;
    const int32_t code = object_->mountVolume(found, description, flags);
    if (code == 0) volume.Assign(found);
    return code;
}

int32_t ServerHandle::GetDirectoryEntry(DirEntryHandle& entry, AVTree* record) const {
    if (IsEmpty()) return mofs::kOutOfMemory;
    BASE_DIR_ENTRY* found = nullptr;
    const int32_t code = object_->getDirectoryEntry(found, record);
    // Only a successful result is put into a handle.
    if (code == 0) {
        entry.Assign(found);
    } else if (found != nullptr && found->accessors() == 0) {
        delete found;
    }
    return code;
}

int32_t ServerHandle::ResolveAlias(DirEntryHandle& entry, AVTree* alias, int32_t flags) const {
    if (IsEmpty()) return mofs::kOutOfMemory;
    BASE_DIR_ENTRY* found = nullptr;
    const int32_t code = object_->resolveAlias(found, alias, flags);
    if (code == 0) entry.Assign(found);
    return code;
}

void ServerHandle::ReleaseVolumes() const {
    // An empty handle makes this do nothing, with no code to report.
    if (!IsEmpty()) object_->releaseVolumes();
}

}  // namespace lumora
