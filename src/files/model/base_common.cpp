/*
 * Status and reference-count handling shared by file-layer objects. setError records each status
 * and reports failures unless they are silenced. validate runs checkValid through setError.
 * release and ReleaseObject delete an object when its last reference goes. Helpers format dump
 * indents, hexadecimal values and source labels.
 */
#include "files/model/base_common.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "files/model/mofs_codes.h"
#include "runtime/debug_output.h"
#include "runtime/errors.h"

namespace lumora {

void ReportMofsStatus(int32_t code) {
    // Building the error writes its line to the debug channel; the layer answers codes, so the
    // error itself is dropped at once.
    BR_X report(kDomainMF, code, MofsErrorName(code));
}

BASE_COMMON::~BASE_COMMON() {
    // Destroying an object that still holds references reports an internal error.
    if (fnoAccessors != 0) ReportMofsStatus(mofs::kInternal);
}

int32_t BASE_COMMON::setError(int32_t code, bool quiet) {
    // Success, file-not-found and volume-not-found are never reported, even when quiet is false.
    const bool silent = quiet || quiet_ || code == mofs::kNoError || code == mofs::kFileNotFound ||
                        code == mofs::kVolumeNotFound;
    if (!silent) ReportMofsStatus(code);
    retval = code;
    return code;
}

int32_t BASE_COMMON::release() {
    --fnoAccessors;
    if (fnoAccessors < 0) ReportMofsStatus(mofs::kInternal);
    return fnoAccessors;
}

int32_t BASE_COMMON::validate() {
    retval = checkValid();
    if (retval != mofs::kNoError) return setError(retval);
    return mofs::kNoError;
}

int32_t BASE_COMMON::notImplemented(const char* operation, std::source_location where) {
    if (!quiet_) {
        DebugPrintf(
            "Operation: \"%s\", File: \"%s\", Line: \"%d\", Date: \"%s\" Time: \"%s\" not "
            "implemented for %s!!\n",
            operation, SourceFileLabel(where.file_name()), static_cast<int>(where.line()), __DATE__,
            __TIME__, typeName());
    }
    return setError(mofs::kNotImplemented);
}

void ReleaseObject(BASE_COMMON* object) {
    // Deletes once the count drops to 0 or below.
    if (object != nullptr && object->release() < 1) delete object;
}

const char* SourceFileLabel(const char* path) {
    const char* inside = std::strstr(path, "/src/");
    // Skips the five characters of "/src/", so ".../src/files/x.cpp" gives "files/x.cpp". A path
    // without "/src/" is returned whole.
    return inside != nullptr ? inside + 5 : path;
}

std::string DumpIndent(int32_t indent) {
    // Clamped so that a negative indent gives an empty string and a large one gives 255 spaces.
    return std::string(static_cast<std::size_t>(std::clamp(indent, 0, 255)), ' ');
}

std::string DumpHex(uint32_t value) {
    char text[11];
    std::snprintf(text, sizeof text, "0x%08x", value);
    return text;
}

}  // namespace lumora
