#pragma once

#include "files/model/file_system_registry.h"

namespace lumora {

/// The factory of the local server's file system (volume type 14).
class PosixFileSystem final : public BaseFileSystem {
  public:
    /// The one factory, made on first use and never destroyed.
    static PosixFileSystem& Instance();

    /// Volumes are made by the local server: null.
    BASE_VOLUME* newVolume(BASE_FILE_CHANNEL* source) override;
    /// Volumes are made by the local server: null.
    BASE_VOLUME* newVolume(int32_t number) override;
    /// Volumes are made by the local server: null.
    BASE_VOLUME* newVolume() override;
    /// A new, empty local entry, or null.
    BASE_DIR_ENTRY* newDirEntry() override;
    /// The local server keeps no extended attributes: null.
    BASE_EXT_ATTR* newExtAttr() override;
};

}  // namespace lumora
