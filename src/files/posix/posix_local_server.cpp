/*
 * Serves the host's file tree as a local server with a single volume whose reference is '/'.
 * rescanVolumes rebuilds the volume table around that one PosixVolume, reusing the existing
 * object, and counts each scan in a process-wide counter. lookup makes any path absolute, checks
 * with stat whether something is there and hands back a new PosixDirEntry bound to the volume of
 * that path. The remaining calls map straight to chdir or refuse.
 */
#include "files/posix/posix_local_server.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <new>
#include <string>

#include "files/model/errno_mapping.h"
#include "files/model/fs_types.h"
#include "files/model/mofs_codes.h"
#include "files/posix/posix_dir_entry.h"
#include "files/posix/posix_paths.h"
#include "files/posix/posix_volume.h"
#include "runtime/debug_output.h"

namespace lumora {
namespace {

// A function-local static, so the count starts at zero on first use and is shared by every server.
int32_t& scans() {
    static int32_t count = 0;
    return count;
}

constexpr char kVolumeReference = '/';

}  // namespace

PosixLocalServer::PosixLocalServer() : BASE_LOCAL_SERVER(server_type::kNtLocal) {}

BASE_SERVER* PosixLocalServer::Create(int32_t) {
    return new (std::nothrow) PosixLocalServer;
}

int32_t PosixLocalServer::scanCount() {
    return scans();
}

int32_t PosixLocalServer::rescanVolumes() {
    if (int32_t code = validate()) return code;
    // The one volume object survives a rescan so that handles to it stay valid.
    BASE_VOLUME* kept = nullptr;
    // Walks every slot and empties each one. The first volume that answers reference '/' is
    // retained before its slot is cleared. That extra reference is given back only after the
    // volume sits in slot 0 again.
    for (int32_t i = 0; i < volumeCount(); ++i) {
        BASE_VOLUME* volume = volumeAt(i);
        int16_t reference = 0;
        if (volume != nullptr && volume->getVolRefNum(reference) == 0 &&
            reference == kVolumeReference && kept == nullptr) {
            kept = volume;
            kept->retain();
        }
        setVolume(i, nullptr);
    }
    setVolumeCount(0);
    retval = 0;
    // When no volume was kept, a fresh one is made. On out-of-memory the table stays empty and
    // retval carries the code.
    BASE_VOLUME* volume = kept != nullptr ? kept : new (std::nothrow) PosixVolume(kVolumeReference);
    if (volume == nullptr) {
        DebugPrintf("getVolumes:  Out of memory\n");
        retval = mofs::kOutOfMemory;
    } else {
        setVolume(0, volume);
        setVolumeCount(1);
        if (kept != nullptr) kept->release();
    }
    ++scans();
    return retval;
}

int32_t PosixLocalServer::lookup(const char* path, BASE_DIR_ENTRY*& entry, int32_t flags) {
    entry = nullptr;
    // A null or empty path answers volume not found without touching the host.
    if (path == nullptr || *path == '\0') return setError(mofs::kVolumeNotFound);
    const std::string full = AbsoluteHostPath(path);
    struct stat info {};
    bool exists = true;
    // Only a missing path is tolerated: the entry is still made and marked as not existing. Any
    // other mapped code from stat is returned as is.
    if (::stat(full.c_str(), &info) != 0) {
        const int32_t code = Last_to_MOFS_Error(*this, errno, IoDirection::Read, "lookup");
        if (code != mofs::kFileNotFound) return code;
        exists = false;
    }
    auto* created = new (std::nothrow) PosixDirEntry;
    if (created == nullptr) return setError(mofs::kOutOfMemory);
    entry = created;
    BASE_VOLUME* volume = nullptr;
    if (int32_t code = lookupVolumeOfPath(volume, full.c_str(), false, flags == 1))
        return setError(code);
    if (volume == nullptr) return setError(mofs::kOutOfMemory);
    return setError(created->init(full, volume, exists));
}

int32_t PosixLocalServer::getSystemVolume(BASE_VOLUME*& volume) {
    volume = nullptr;
    if (int32_t code = validate()) return code;
    // The system volume is the one that holds the root path.
    return lookupVolumeOfPath(volume, PosixVolume::kRootPath, false, true);
}

int32_t PosixLocalServer::setWorkingDir(const char* path) {
    // A null path is reported as EINVAL through the same mapping as a chdir failure. chdir changes
    // the working folder of the whole process, and AbsoluteHostPath reads that folder for relative
    // paths.
    if (path == nullptr || ::chdir(path) != 0) {
        return Last_to_MOFS_Error(*this, path == nullptr ? EINVAL : errno, IoDirection::Read,
                                  "setWorkingDir");
    }
    return 0;
}

int32_t PosixLocalServer::mountVolume(BASE_VOLUME*&, AVTree*, int32_t) {
    return setError(mofs::kVolumeNotFound);
}

}  // namespace lumora
