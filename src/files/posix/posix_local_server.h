#pragma once

#include <cstdint>

#include "files/model/base_local_server.h"

namespace lumora {

/// The server of the local machine over the host's file tree: one volume "/".
class PosixLocalServer : public BASE_LOCAL_SERVER {
  public:
    PosixLocalServer();

    /// The Servers registry's creator: a new local server, or null.
    static BASE_SERVER* Create(int32_t serverType);

    /// Rebuilds the volume table, keeping the volume object that is already there.
    int32_t rescanVolumes() override;
    /// A new entry for a host path; a relative path is taken from the working folder.
    int32_t lookup(const char* path, BASE_DIR_ENTRY*& entry, int32_t flags) override;
    int32_t getSystemVolume(BASE_VOLUME*& volume) override;
    int32_t setWorkingDir(const char* path) override;
    /// No volume can be mounted from a record: answers -16049.
    int32_t mountVolume(BASE_VOLUME*& volume, AVTree* description, int32_t flags) override;

    /// The entry named by a location record of this host (see location_record.h).
    int32_t getDirectoryEntry(BASE_DIR_ENTRY*& entry, AVTree* record) override;

    /// The number of volume scans done by the process.
    static int32_t scanCount();
};

}  // namespace lumora
