#pragma once

#include <cstdint>

#include "files/model/file_system_registry.h"

namespace lumora {

// The factory of Joliet image objects, registered under volume type 15.
class JolietFileSystem final : public BaseFileSystem {
  public:
    BASE_VOLUME* newVolume(BASE_FILE_CHANNEL* source) override;
    BASE_VOLUME* newVolume(int32_t) override { return nullptr; }
    BASE_VOLUME* newVolume() override { return nullptr; }
    BASE_DIR_ENTRY* newDirEntry() override;
    BASE_EXT_ATTR* newExtAttr() override { return nullptr; }
};

// The factory of UDF image objects, registered under volume type 10.
class UDFFileSystem final : public BaseFileSystem {
  public:
    BASE_VOLUME* newVolume(BASE_FILE_CHANNEL* source) override;
    BASE_VOLUME* newVolume(int32_t) override { return nullptr; }
    BASE_VOLUME* newVolume() override { return nullptr; }
    BASE_DIR_ENTRY* newDirEntry() override;
    BASE_EXT_ATTR* newExtAttr() override;
};

// The factory of DVD bridge image objects, registered under volume type 6.
class DVDFileSystem final : public BaseFileSystem {
  public:
    BASE_VOLUME* newVolume(BASE_FILE_CHANNEL* source) override;
    BASE_VOLUME* newVolume(int32_t) override { return nullptr; }
    BASE_VOLUME* newVolume() override { return nullptr; }
    BASE_DIR_ENTRY* newDirEntry() override;
    BASE_EXT_ATTR* newExtAttr() override { return nullptr; }
};

// Registers the DVD bridge factory under 6 and answers the index.
int32_t RegisterDVDFileSystem();
// Registers the UDF factory under 10 and answers the index.
int32_t RegisterUDFFileSystem();
// Registers the Joliet factory under 15 and answers the index.
int32_t RegisterJolietFileSystem();

}  // namespace lumora
