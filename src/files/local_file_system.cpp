/*
 * One file system object, created on first call and never destroyed. It makes local directory
 * entries and answers null for volumes and extended attributes.
 */
#include "files/local_file_system.h"

#include <new>

#include "files/local_dir_entry.h"

namespace lumora {

NTFileSystem& NTFileSystem::Instance() {
    static NTFileSystem* instance = new NTFileSystem;
    return *instance;
}

BASE_VOLUME* NTFileSystem::newVolume(BASE_FILE_CHANNEL*) {
    return nullptr;
}

BASE_VOLUME* NTFileSystem::newVolume(int32_t) {
    return nullptr;
}

BASE_VOLUME* NTFileSystem::newVolume() {
    return nullptr;
}

BASE_DIR_ENTRY* NTFileSystem::newDirEntry() {
    // nothrow makes an allocation failure answer null instead of throwing.
    return new (std::nothrow) NTFS_DIR_ENTRY;
}

BASE_EXT_ATTR* NTFileSystem::newExtAttr() {
    return nullptr;
}

}  // namespace lumora
