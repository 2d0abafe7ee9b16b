/*
 * Gives the extended-attribute base its defaults: construction and destruction keep a live-object
 * tally per volume type, checkValid always passes, and each accessor runs validate() and then
 * hands its own name to notImplemented.
 */
#include "files/model/base_ext_attr.h"

#include "files/model/fs_types.h"
#include "files/model/live_objects.h"

namespace lumora {

BASE_EXT_ATTR::BASE_EXT_ATTR(int32_t volumeType) : volumeType_(volumeType) {
    CountLiveObject(volumeType_, ObjectKind::ExtAttr);
}

BASE_EXT_ATTR::~BASE_EXT_ATTR() {
    UncountLiveObject(volumeType_, ObjectKind::ExtAttr);
}

const char* BASE_EXT_ATTR::typeName() const {
    return VolumeTypeName(volumeType_);
}

int32_t BASE_EXT_ATTR::attrType() {
    if (int32_t code = validate()) return code;
    return notImplemented("attrType");
}

int32_t BASE_EXT_ATTR::attrSubtype() {
    if (int32_t code = validate()) return code;
    return notImplemented("attrSubtype");
}

int32_t BASE_EXT_ATTR::attrDataLength() {
    if (int32_t code = validate()) return code;
    return notImplemented("attrDataLength");
}

int32_t BASE_EXT_ATTR::getAttrID(intptr_t) {
    if (int32_t code = validate()) return code;
    return notImplemented("getAttrID");
}

// done is cleared before validation, so a failed read reports no bytes.
int32_t BASE_EXT_ATTR::read(void*, uint32_t, uint32_t& done) {
    done = 0;
    if (int32_t code = validate()) return code;
    return notImplemented("read");
}

}  // namespace lumora
