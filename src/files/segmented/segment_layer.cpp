/*
 * Defines the default SegmentLayer, which treats every entry as one unsegmented file: each call
 * goes straight to the entry. It also holds the process-wide pointer that selects the layer the
 * handles use. ActiveSegmentLayer returns the installed layer when one is set, otherwise a
 * function-local plain instance. InstallSegmentLayer only overwrites the pointer; it takes no
 * ownership and does no locking.
 */
#include "files/segmented/segment_layer.h"

#include <string>
#include <vector>

#include "files/model/base_dir_entry.h"
#include "files/model/counted_ref.h"
#include "files/model/file_system_registry.h"
#include "files/model/fs_types.h"
#include "files/model/mofs_codes.h"

namespace lumora {
namespace {

SegmentLayer*& installed() {
    // Null until InstallSegmentLayer is called; while it is null, ActiveSegmentLayer falls back to
    // the plain layer.
    static SegmentLayer* layer = nullptr;
    return layer;
}

}  // namespace

int32_t SegmentLayer::isSegmented(BASE_DIR_ENTRY* entry, bool& segmented) {
    // The flag is cleared before validation, so it reads false even when checkValid fails.
    segmented = false;
    return entry->checkValid();
}

int32_t SegmentLayer::isSegmentPart(BASE_DIR_ENTRY* entry, bool& part) {
    part = false;
    return entry->checkValid();
}

int64_t SegmentLayer::getMaxSegmentSize(BASE_DIR_ENTRY*) {
    // 1073741824 is 2^30 bytes, the same size SegmentSizeOf gives the Maker convention; the entry
    // is ignored.
    return 1073741824;
}

int32_t SegmentLayer::getLogicalSize(BASE_DIR_ENTRY* entry, uint64_t& size) {
    return entry->getLogicalSize(size);
}

int32_t SegmentLayer::setLogicalSize(BASE_DIR_ENTRY* entry, uint64_t size) {
    return entry->setLogicalSize(size);
}

int32_t SegmentLayer::move(BASE_DIR_ENTRY* entry, BASE_DIR_ENTRY* newParent, const char* newName,
                           int32_t flags) {
    if (int32_t code = entry->checkValid()) return code;
    BaseFileSystem* fileSystem = FileSystemRegistry::Lookup(entry->volumeType());
    // The file system is looked up by volume type to build an empty entry for the parent. A volume
    // type with no registered file system is reported as out of memory, just like a failed
    // allocation.
    CountedRef<BASE_DIR_ENTRY> parent(fileSystem != nullptr ? fileSystem->newDirEntry() : nullptr);
    if (!parent) return mofs::kOutOfMemory;
    if (int32_t code = entry->getParent(parent.get())) return code;
    int32_t length = 0;
    if (int32_t code = entry->getPathNameLength(length)) return code;
    // Two extra zero bytes keep the name terminated whatever getName writes.
    std::vector<char> name(static_cast<std::size_t>(length) + 2, '\0');
    if (int32_t code = entry->getName(name.data(), static_cast<int32_t>(name.size()))) return code;
    return parent->moveEntry(name.data(), entry, newParent, newName, flags);
}

int32_t SegmentLayer::remove(BASE_DIR_ENTRY* entry) {
    return entry->remove();
}

int32_t SegmentLayer::open(BASE_DIR_ENTRY* entry, uint32_t permissionWord,
                           BASE_FILE_CHANNEL*& channel, uint32_t* granted) {
    // The direct bit is always added, so the entry opens only its own single file.
    return entry->open(permissionWord | permission::kDirect, channel, granted);
}

SegmentLayer& ActiveSegmentLayer() {
    static SegmentLayer plain;
    SegmentLayer* layer = installed();
    return layer != nullptr ? *layer : plain;
}

void InstallSegmentLayer(SegmentLayer* layer) {
    installed() = layer;
}

}  // namespace lumora
