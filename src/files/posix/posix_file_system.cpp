/*
 * Supplies the local file system's factory. Only directory entries are made here, as empty
 * PosixDirEntry objects; volumes and extended attributes come back null.
 */
#include "files/posix/posix_file_system.h"

#include <new>

#include "files/posix/posix_dir_entry.h"

namespace lumora {

PosixFileSystem& PosixFileSystem::Instance() {
    static PosixFileSystem* instance = new PosixFileSystem;
    return *instance;
}

BASE_VOLUME* PosixFileSystem::newVolume(BASE_FILE_CHANNEL*) {
    return nullptr;
}

BASE_VOLUME* PosixFileSystem::newVolume(int32_t) {
    return nullptr;
}

BASE_VOLUME* PosixFileSystem::newVolume() {
    return nullptr;
}

BASE_DIR_ENTRY* PosixFileSystem::newDirEntry() {
    // With nothrow, an allocation failure yields null instead of an exception.
    return new (std::nothrow) PosixDirEntry;
}

BASE_EXT_ATTR* PosixFileSystem::newExtAttr() {
    return nullptr;
}

}  // namespace lumora
