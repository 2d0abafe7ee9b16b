/*
 * A volume over the local root path. init stores the reference, checks the root with statvfs, and
 * marks the volume mounted with its feature bits; refresh repeats init. Capacity also comes from
 * statvfs of the root. System errors become file-layer codes through Last_to_MOFS_Error, and root
 * lookups need a local directory entry.
 */
#include "files/local_volume.h"

#include <sys/statvfs.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "files/errno_mapping.h"
#include "files/fs_types.h"
#include "files/local_dir_entry.h"
#include "files/mofs_codes.h"

namespace lumora {

// The status init returns is not passed on by the constructor.
NTFS_VOLUME::NTFS_VOLUME(char reference) : BASE_VOLUME(volume_type::kNtfs, 0, 0) {
    init(reference);
}

int32_t NTFS_VOLUME::init(char reference) {
    // A zero reference is rejected before any field changes.
    if (reference == 0) return setError(mofs::kBadAddress);
    fVRefNum = reference;
    struct statvfs figures {};
    if (statvfs(kRootPath, &figures) != 0) {
        return Last_to_MOFS_Error(*this, errno, IoDirection::Read, "init");
    }
    features_ |= kFeatures;
    fVolAttrib = 1;
    mounted = 1;
    return 0;
}

bool NTFS_VOLUME::checkAttrib(int32_t bit) {
    // An invalid volume, or a bit outside 0..31, gives false. With the fVolAttrib of 1 set by
    // init, only bit 0 is true.
    if (validate() != 0 || bit < 0 || bit > 31) return false;
    return (fVolAttrib & (1u << bit)) != 0;
}

int32_t NTFS_VOLUME::getVolRefNum(int16_t& number) {
    // Casting through unsigned char keeps references above 127 positive: 0xC3 gives 195, not -61.
    // number is set even when validation fails.
    number = static_cast<int16_t>(static_cast<unsigned char>(fVRefNum));
    return validate();
}

int32_t NTFS_VOLUME::refresh() {
    return init(fVRefNum);
}

int32_t NTFS_VOLUME::getName(char* buffer, int32_t size) {
    // A missing buffer or a size below 1 writes nothing and still answers 0. snprintf truncates
    // the path to size - 1 characters plus the terminator.
    if (buffer == nullptr || size < 1) return 0;
    std::snprintf(buffer, static_cast<std::size_t>(size), "%s", kRootPath);
    return 0;
}

int32_t NTFS_VOLUME::isRemote(int32_t& remote) {
    remote = 0;
    return validate();
}

int32_t NTFS_VOLUME::getCapacity(uint64_t& sectorSize, uint64_t& totalSectors,
                                 uint64_t& freeSectors, uint64_t& reserved) {
    if (int32_t code = validate()) return code;
    struct statvfs figures {};
    if (statvfs(kRootPath, &figures) != 0) {
        return Last_to_MOFS_Error(*this, errno, IoDirection::Read, "getCapacity");
    }
    // statvfs counts blocks in f_frsize units; f_bsize is used when that is 0. f_bavail counts the
    // blocks free to unprivileged users.
    const uint64_t unit = figures.f_frsize != 0 ? figures.f_frsize : figures.f_bsize;
    sectorSize = unit;
    totalSectors = figures.f_blocks;
    freeSectors = figures.f_bavail;
    reserved = 0;
    return 0;
}

int32_t NTFS_VOLUME::getRootDirEntry(BASE_DIR_ENTRY* entry) {
    // Only a local directory entry is accepted; any other kind gives a parameter error.
    auto* local = dynamic_cast<NTFS_DIR_ENTRY*>(entry);
    if (local == nullptr) return setError(mofs::kParameterError);
    local->setVolume(this);
    return local->lookup(kRootPath, local, 0);
}

int32_t NTFS_VOLUME::dump(int32_t indent, bool) {
    if (int32_t code = validate()) return code;
    dumpBase(indent);
    const std::string pad = DumpIndent(indent);
    std::printf("%sNTFS_VOLUME\n", pad.c_str());
    int32_t isMountedNow = 0;
    isMounted(isMountedNow);
    if (isMountedNow != 0) {
        std::printf("%s   Name:               %s\n", pad.c_str(), kRootPath);
        std::printf("%s   fVolAttrib:         0x%08x\n", pad.c_str(), fVolAttrib);
        std::printf("%s   fVRefNum:           0x%08x\n\n", pad.c_str(),
                    static_cast<unsigned>(static_cast<unsigned char>(fVRefNum)));
    } else {
        // The reference is printed as a character.
        std::printf("%s   %c : Not mounted", pad.c_str(), fVRefNum);
    }
    return 0;
}

}  // namespace lumora
