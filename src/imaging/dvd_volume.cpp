/*
 * Gives DVDVolume one key per volume setting, each with an empty default, and getters and setters
 * that act directly on the accessor's tree.
 */
#include "imaging/dvd_volume.h"

namespace lumora::ImagerLib {
namespace {

#define LUMORA_DEFINE_KEY(Name, Type, key) const AccessorComponentKey<Type> k##Name{key, Type()};
LUMORA_DVD_VOLUME_KEYS(LUMORA_DEFINE_KEY)
#undef LUMORA_DEFINE_KEY

}  // namespace

void DVDVolume::CheckValid() const {
    AccessorBase::CheckValid("DVDVolume");
}

// GetTree() is passed to each key, so the accessors work on whichever tree the accessor holds.
#define LUMORA_DEFINE_ACCESSORS(Name, Type, key)   \
    Type DVDVolume::Get##Name() const {            \
        return k##Name.Get(GetTree());             \
    }                                              \
    void DVDVolume::Set##Name(const Type& value) { \
        k##Name.Set(GetTree(), value);             \
    }
LUMORA_DVD_VOLUME_KEYS(LUMORA_DEFINE_ACCESSORS)
#undef LUMORA_DEFINE_ACCESSORS

}  // namespace lumora::ImagerLib
