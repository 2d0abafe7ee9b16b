/*
 * Looks up one direct child of an entry by exact, byte-for-byte name match.
 */
#include "imaging/image_entry.h"

namespace lumora::imaging {

ImageEntry* ImageEntry::FindChild(std::string_view childName) {
    for (ImageEntry& entry : entries) {
        if (entry.name == childName) return &entry;
    }
    return nullptr;
}

}  // namespace lumora::imaging
