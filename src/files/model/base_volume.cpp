/*
 * Gives every volume its default behaviour. The constructor stores the IDs of the root folder and
 * its parent and counts the object among live volumes of its type; the destructor uncounts it.
 * Most optional operations run validate and then report notImplemented. Those with output
 * arguments set them first, so the outputs hold defined values even when validation fails.
 * getNameW and the dump routines are built on the pure virtual getName and getVolumeFeatures, so
 * they report whatever the derived class supplies.
 */
#include "files/model/base_volume.h"

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "files/model/fs_types.h"
#include "files/model/live_objects.h"
#include "runtime/strings.h"

namespace lumora {

BASE_VOLUME::BASE_VOLUME(int32_t volumeType, uint32_t rootDirId, uint32_t rootParentId)
    : root_dirid(rootDirId), root_parid(rootParentId), volumeType_(volumeType) {
    CountLiveObject(volumeType_, ObjectKind::Volume);
}

BASE_VOLUME::~BASE_VOLUME() {
    UncountLiveObject(volumeType_, ObjectKind::Volume);
}

const char* BASE_VOLUME::typeName() const {
    return VolumeTypeName(volumeType_);
}

int32_t BASE_VOLUME::setUserID(int32_t) {
    if (int32_t code = validate()) return code;
    return notImplemented("setUserID");
}

int32_t BASE_VOLUME::setGroupID(int32_t) {
    if (int32_t code = validate()) return code;
    return notImplemented("setGroupID");
}

int32_t BASE_VOLUME::purge() {
    if (int32_t code = validate()) return code;
    return notImplemented("purge");
}

// Unlike its neighbours, this skips validate and copies the mounted field directly.
int32_t BASE_VOLUME::isMounted(int32_t& isMountedNow) {
    isMountedNow = mounted;
    return 0;
}

// Fetches the narrow name into a 256-byte zeroed buffer and converts it through the code page,
// falling back to StringUtil::ToWide when that conversion fails. The conversion runs even when
// buffer is null or size is below 1; in that case nothing is written and 0 is returned.
int32_t BASE_VOLUME::getNameW(char16_t* buffer, int32_t size) {
    if (int32_t code = validate()) return code;
    std::vector<char> narrow(256, '\0');
    if (int32_t code = getName(narrow.data(), static_cast<int32_t>(narrow.size())))
        return setError(code);
    std::string name(narrow.data());
    std::u16string wide;
    if (!StringUtil::CodePageToWide(name, wide)) wide = StringUtil::ToWide(name);
    if (buffer == nullptr || size < 1) return 0;
    const auto units = static_cast<std::size_t>(size);
    // Writes all size units, padding with zeros, then forces the last unit to zero so a cut name
    // stays terminated. For "VOL" and size 5 the buffer holds V,O,L,0,0; with size 2 it holds V,0.
    for (std::size_t i = 0; i < units; ++i) buffer[i] = i < wide.size() ? wide[i] : u'\0';
    buffer[units - 1] = u'\0';
    return 0;
}

int32_t BASE_VOLUME::setAccess(int32_t) {
    if (int32_t code = validate()) return code;
    return notImplemented("setAccess");
}

// id is set to -1 before validation, so it reads -1 on every failing path.
int32_t BASE_VOLUME::getSCSIid(int32_t& id) {
    id = -1;
    if (int32_t code = validate()) return code;
    return notImplemented("getSCSIid");
}

int32_t BASE_VOLUME::getRPCInfo(void*& info, int32_t& port) {
    info = nullptr;
    port = -1;
    if (int32_t code = validate()) return code;
    return notImplemented("getRPCInfo");
}

int32_t BASE_VOLUME::getDirEntry(uint32_t, BASE_DIR_ENTRY*) {
    if (int32_t code = validate()) return code;
    return notImplemented("getDirEntry");
}

int32_t BASE_VOLUME::lookupUFID(const uint8_t*, BASE_DIR_ENTRY*) {
    if (int32_t code = validate()) return code;
    return notImplemented("lookupUFID");
}

int32_t BASE_VOLUME::allocateBlocks(int64_t, int64_t, int64_t& allocated) {
    allocated = 0;
    if (int32_t code = validate()) return code;
    return notImplemented("allocateBlocks");
}

int32_t BASE_VOLUME::getSectorInfo(int64_t& first, int64_t& second) {
    first = 0;
    second = 0;
    if (int32_t code = validate()) return code;
    return notImplemented("getSectorInfo");
}

int32_t BASE_VOLUME::getSectorTags(int32_t& first, int32_t& second, uint8_t& third,
                                   uint8_t& fourth) {
    first = 0;
    second = 0;
    third = 0;
    fourth = 0;
    if (int32_t code = validate()) return code;
    return notImplemented("getSectorTags");
}

int32_t BASE_VOLUME::setSectorInfo(int64_t, int64_t, int64_t, int64_t) {
    if (int32_t code = validate()) return code;
    return notImplemented("setSectorInfo");
}

int32_t BASE_VOLUME::getVolumePreformance(int64_t& rate, int64_t& latency) {
    rate = 0;
    latency = 0;
    if (int32_t code = validate()) return code;
    return notImplemented("getVolumePreformance");
}

int32_t BASE_VOLUME::getVolumeMountInfo(AVTree*) {
    if (int32_t code = validate()) return code;
    return notImplemented("getVolumeMountInfo");
}

// recursive is ignored and only the base lines are written; a derived volume can override dump to
// add its own.
int32_t BASE_VOLUME::dump(std::ostream& out, int32_t indent, bool) {
    return dumpBase(out, indent);
}

// Returns validate's code before writing anything, so an object that fails validation leaves the
// stream untouched. getVolumeFeatures is virtual, so the feature word printed is the derived
// class's.
int32_t BASE_VOLUME::dumpBase(std::ostream& out, int32_t indent) {
    if (int32_t code = validate()) return code;
    const std::string in = DumpIndent(indent);
    out << in << "BASE_VOLUME\n"
        << in << "   retval:             " << DumpHex(static_cast<uint32_t>(retval)) << '\n'
        << in << "   OSRetval:           " << DumpHex(static_cast<uint32_t>(OSRetval)) << '\n'
        << in << "   Volume Type:        " << VolumeTypeName(volumeType_) << '\n'
        << in << "   autoUpdate:         " << (autoUpdate ? "true" : "false") << '\n'
        << in << "   fnoAccessors:       " << DumpHex(static_cast<uint32_t>(fnoAccessors)) << '\n'
        << in << "   mounted:            " << (mounted != 0 ? "true" : "false") << '\n'
        << in << "   root_dirid:         " << DumpHex(root_dirid) << '\n'
        << in << "   root_parid:         " << DumpHex(root_parid) << '\n'
        << in << "   Volume Features:    " << DumpHex(getVolumeFeatures()) << '\n';
    return 0;
}

}  // namespace lumora
