/*
 * Turns a failed system call's errno into a negative MOFS status and records both values on the
 * object. MofsCodeFromErrno groups related numbers onto one code and sends anything unlisted to a
 * read or write disk error, picked by the direction. The two recording functions store the raw
 * errno with setOSRetval, then the mapped code with setError, and answer what setError answers.
 * Last_to_MOFS_Error also prints the operation, source file and line of its call site.
 */
#include "files/model/errno_mapping.h"

#include <cerrno>

#include "files/model/base_common.h"
#include "files/model/mofs_codes.h"
#include "runtime/debug_output.h"

namespace lumora {

int32_t MofsCodeFromErrno(int error, IoDirection direction) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
        case ELOOP:
            return mofs::kFileNotFound;
        case ENAMETOOLONG:
            return mofs::kFileNameTooLong;
        case EACCES:
        case EPERM:
            return mofs::kAccessDenied;
        case ENOMEM:
            return mofs::kOutOfMemory;
        case EROFS:
            return mofs::kVolumeLocked;
        case EEXIST:
            return mofs::kNameExists;
        case EINVAL:
            return mofs::kParameterError;
        case ENOSYS:
        case EOPNOTSUPP:
#if EOPNOTSUPP != ENOTSUP
        // Guarded because, where ENOTSUP and EOPNOTSUPP share a value, a second label would repeat
        // a case and not compile.
        case ENOTSUP:
#endif
        case EXDEV:
            return mofs::kNotImplemented;
        case ENOTEMPTY:
            return mofs::kDirectoryNotEmpty;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return mofs::kNoFreeBlocks;
        case ENOMEDIUM:
            return mofs::kNoDisk;
        case EBUSY:
        case ETXTBSY:
            return mofs::kFileInUse;
        case EISDIR:
            return mofs::kNotAFile;
        case EBADF:
            return mofs::kNoFileChannel;
        case EFAULT:
            return mofs::kBadAddress;
        case EAGAIN:
            return mofs::kFileLocked;
        default:
            // EIO, 0 (a failure without a reason) and anything unknown: the transfer failed.
            return direction == IoDirection::Write ? mofs::kDiskWriteError : mofs::kDiskReadError;
    }
}

int32_t MapErrnoQuietly(BASE_COMMON& object, int error, IoDirection direction) {
    object.setOSRetval(error);
    return object.setError(MofsCodeFromErrno(error, direction));
}

int32_t Last_to_MOFS_Error(BASE_COMMON& object, int error, IoDirection direction,
                           const char* operation, std::source_location where) {
    const int32_t code = MofsCodeFromErrno(error, direction);
    // File-not-found is stored without a printed line, so ENOENT, ENOTDIR or ELOOP write nothing.
    if (code != mofs::kFileNotFound) {
        DebugPrintf("Last_to_MOFS_Error: %s, File: %s, Line: %d, err: %d\n", operation,
                    SourceFileLabel(where.file_name()), static_cast<int>(where.line()), code);
    }
    object.setOSRetval(error);
    return object.setError(code);
}

}  // namespace lumora
