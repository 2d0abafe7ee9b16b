/*
 * Presents the host's whole tree as one volume named '/'. Its figures come from statvfs on the
 * root, and its reference number is the single character it was made with. init runs at
 * construction and again on refresh. It sets the attribute word, the feature bits and the mounted
 * flag only when statvfs succeeds. A root entry is made by binding a local entry to this volume
 * and letting it look up '/'.
 */
#include "files/posix/posix_volume.h"

#include <sys/statvfs.h>

#include <cerrno>
#include <cstdio>
#include <ostream>
#include <string>

#include "files/model/errno_mapping.h"
#include "files/model/fs_types.h"
#include "files/model/mofs_codes.h"
#include "files/posix/posix_dir_entry.h"

namespace lumora {

PosixVolume::PosixVolume(char reference) : BASE_VOLUME(volume_type::kNtfs, 0, 0) {
    init(reference);
}

int32_t PosixVolume::init(char reference) {
    // A zero reference is refused before anything is set.
    if (reference == 0) return setError(mofs::kBadAddress);
    fVRefNum = reference;
    struct statvfs figures {};
    // statvfs here only checks that the root can be queried; its figures are not kept. A failure
    // returns before mounted is set.
    if (statvfs(kRootPath, &figures) != 0) {
        return Last_to_MOFS_Error(*this, errno, IoDirection::Read, "init");
    }
    // ORs in the features, so bits already in features_ stay.
    features_ |= kFeatures;
    fVolAttrib = 1;
    mounted = 1;
    return 0;
}

bool PosixVolume::checkAttrib(int32_t bit) {
    // A shift by a bit outside 0 to 31 would be undefined, so such bits answer false, as does an
    // invalid volume.
    if (validate() != 0 || bit < 0 || bit > 31) return false;
    return (fVolAttrib & (1u << bit)) != 0;
}

int32_t PosixVolume::getVolRefNum(int16_t& number) {
    // The char is widened through unsigned char, so a reference above 127 stays positive; '/'
    // gives 47.
    number = static_cast<int16_t>(static_cast<unsigned char>(fVRefNum));
    return validate();
}

int32_t PosixVolume::refresh() {
    return init(fVRefNum);
}

int32_t PosixVolume::getName(char* buffer, int32_t size) {
    // A missing or empty buffer is not an error. snprintf cuts the name to size-1 characters plus
    // the terminator.
    if (buffer == nullptr || size < 1) return 0;
    std::snprintf(buffer, static_cast<std::size_t>(size), "%s", kRootPath);
    return 0;
}

int32_t PosixVolume::isRemote(int32_t& remote) {
    remote = 0;
    return validate();
}

int32_t PosixVolume::getCapacity(uint64_t& sectorSize, uint64_t& totalSectors,
                                 uint64_t& freeSectors, uint64_t& reserved) {
    if (int32_t code = validate()) return code;
    struct statvfs figures {};
    if (statvfs(kRootPath, &figures) != 0) {
        return Last_to_MOFS_Error(*this, errno, IoDirection::Read, "getCapacity");
    }
    // f_frsize is the unit of f_blocks and f_bavail; where it is 0, f_bsize is used instead. Free
    // sectors are those available to unprivileged users.
    const uint64_t unit = figures.f_frsize != 0 ? figures.f_frsize : figures.f_bsize;
    sectorSize = unit;
    totalSectors = figures.f_blocks;
    freeSectors = figures.f_bavail;
    reserved = 0;
    return 0;
}

int32_t PosixVolume::getRootDirEntry(BASE_DIR_ENTRY* entry) {
    auto* local = dynamic_cast<PosixDirEntry*>(entry);
    if (local == nullptr) return setError(mofs::kParameterError);
    // The entry is bound to this volume before it looks itself up with the root path.
    local->setVolume(this);
    return local->lookup(kRootPath, local, 0);
}

int32_t PosixVolume::dump(std::ostream& out, int32_t indent, bool) {
    if (int32_t code = validate()) return code;
    dumpBase(out, indent);
    const std::string in = DumpIndent(indent);
    out << in << "PosixVolume\n";
    int32_t isMountedNow = 0;
    // The mounted state is read afresh, and an unmounted volume prints only its reference.
    isMounted(isMountedNow);
    if (isMountedNow != 0) {
        out << in << "   Name:               " << kRootPath << '\n'
            << in << "   fVolAttrib:         " << DumpHex(fVolAttrib) << '\n'
            << in << "   fVRefNum:           " << DumpHex(static_cast<unsigned char>(fVRefNum))
            << "\n\n";
    } else {
        out << in << "   " << fVRefNum << " : Not mounted\n";
    }
    return 0;
}

}  // namespace lumora
