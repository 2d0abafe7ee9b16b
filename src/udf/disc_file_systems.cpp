/*
 * Supplies the factories that create volume, entry and extended-attribute objects for Joliet, UDF
 * and DVD bridge images, and the functions that register one static factory per type with the file
 * system registry. Every creation uses nothrow new, so a failed allocation yields null instead of
 * an exception.
 */
#include "udf/disc_file_systems.h"

#include <new>

#include "files/model/fs_types.h"
#include "udf/disc_volumes.h"

namespace lumora {

BASE_VOLUME* JolietFileSystem::newVolume(BASE_FILE_CHANNEL* source) {
    return new (std::nothrow) JOLIET_VOLUME(source);
}

BASE_DIR_ENTRY* JolietFileSystem::newDirEntry() {
    return new (std::nothrow) JOLIET_DIR_ENTRY();
}

BASE_VOLUME* UDFFileSystem::newVolume(BASE_FILE_CHANNEL* source) {
    return new (std::nothrow) UDF_VOLUME(source);
}

BASE_DIR_ENTRY* UDFFileSystem::newDirEntry() {
    return new (std::nothrow) UDF_DIR_ENTRY();
}

BASE_EXT_ATTR* UDFFileSystem::newExtAttr() {
    return new (std::nothrow) UDF_EXT_ATTR();
}

BASE_VOLUME* DVDFileSystem::newVolume(BASE_FILE_CHANNEL* source) {
    return new (std::nothrow) DVD_VOLUME(source);
}

BASE_DIR_ENTRY* DVDFileSystem::newDirEntry() {
    return new (std::nothrow) DVD_DIR_ENTRY();
}

int32_t RegisterDVDFileSystem() {
    // A function-local static is built on the first call and lives until program end, so the
    // registry can keep its address; a second call passes the same factory again.
    static DVDFileSystem factory;
    return FileSystemRegistry::Register(volume_type::kDvdHfsFile, &factory);
}

int32_t RegisterUDFFileSystem() {
    static UDFFileSystem factory;
    return FileSystemRegistry::Register(volume_type::kUdf, &factory);
}

int32_t RegisterJolietFileSystem() {
    static JolietFileSystem factory;
    return FileSystemRegistry::Register(volume_type::kJoliet, &factory);
}

}  // namespace lumora
