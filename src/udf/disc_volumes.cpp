/*
 * Defines the constructors of the disc image volumes, entries and extended attribute, each passing
 * its fixed volume type to its base. Also defines the base volume's queries. Among those defined
 * here, all but isRemote answer through notImplemented with the method's name, so a caller gets
 * that result without any image data being read.
 */
#include "udf/disc_volumes.h"

#include "files/model/fs_types.h"

namespace lumora {

DiscImageVolume::DiscImageVolume(int32_t volumeType, BASE_FILE_CHANNEL* image)
    : BASE_VOLUME(volumeType, 0, 0), image_(image) {}

int32_t DiscImageVolume::getVolRefNum(int16_t&) {
    return notImplemented("getVolRefNum");
}

int32_t DiscImageVolume::refresh() {
    return notImplemented("refresh");
}

int32_t DiscImageVolume::mount() {
    return notImplemented("mount");
}

int32_t DiscImageVolume::unmount() {
    return notImplemented("unmount");
}

int32_t DiscImageVolume::getName(char*, int32_t) {
    return notImplemented("getName");
}

int32_t DiscImageVolume::isRemote(int32_t& remote) {
    // Disc images are always reported as local: remote is set to 0 and the answer comes from
    // setError(0).
    remote = 0;
    return setError(0);
}

int32_t DiscImageVolume::getCapacity(uint64_t&, uint64_t&, uint64_t&, uint64_t&) {
    return notImplemented("getCapacity");
}

int32_t DiscImageVolume::getRootDirEntry(BASE_DIR_ENTRY*) {
    return notImplemented("getRootDirEntry");
}

JOLIET_VOLUME::JOLIET_VOLUME(BASE_FILE_CHANNEL* image)
    : ISO9660_VOLUME(volume_type::kJoliet, image) {}

UDF_VOLUME::UDF_VOLUME(BASE_FILE_CHANNEL* image) : DiscImageVolume(volume_type::kUdf, image) {}

DVD_VOLUME::DVD_VOLUME(BASE_FILE_CHANNEL* image)
    : DiscImageVolume(volume_type::kDvdHfsFile, image) {}

JOLIET_DIR_ENTRY::JOLIET_DIR_ENTRY() : ISO9660_DIR_ENTRY(volume_type::kJoliet) {}

UDF_DIR_ENTRY::UDF_DIR_ENTRY() : BASE_DIR_ENTRY(volume_type::kUdf) {}

DVD_DIR_ENTRY::DVD_DIR_ENTRY() : BASE_DIR_ENTRY(volume_type::kDvdHfsFile) {}

UDF_EXT_ATTR::UDF_EXT_ATTR() : BASE_EXT_ATTR(volume_type::kUdf) {}

}  // namespace lumora
