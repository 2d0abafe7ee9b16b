/*
 * Answers each segment-layer call by building a fresh SegmentedEntry from the given entry and
 * anyVolume_, then reading its analysis or passing the call on to it. Nothing is remembered
 * between calls, so each answer reflects the entry at that moment.
 */
#include "files/segmented/segmented_file_layer.h"

#include "files/segmented/segmented_entry.h"

namespace lumora {

int32_t SegmentedFileLayer::isSegmented(BASE_DIR_ENTRY* entry, bool& segmented) {
    const SegmentedEntry analysed(entry, anyVolume_);
    segmented = analysed.segmented();
    // The flag is set from the analysis even when the status reports a failure, so callers should
    // check the status first.
    return analysed.status();
}

int32_t SegmentedFileLayer::isSegmentPart(BASE_DIR_ENTRY* entry, bool& part) {
    const SegmentedEntry analysed(entry, anyVolume_);
    part = analysed.segmentPart();
    return analysed.status();
}

int64_t SegmentedFileLayer::getMaxSegmentSize(BASE_DIR_ENTRY* entry) {
    const SegmentedEntry analysed(entry, anyVolume_);
    // When the analysis fails, the base layer's answer is used instead of this entry's segment
    // size.
    return analysed.status() == 0 ? analysed.segmentSize() : SegmentLayer::getMaxSegmentSize(entry);
}

int32_t SegmentedFileLayer::getLogicalSize(BASE_DIR_ENTRY* entry, uint64_t& size) {
    return SegmentedEntry(entry, anyVolume_).getLogicalSize(size);
}

int32_t SegmentedFileLayer::setLogicalSize(BASE_DIR_ENTRY* entry, uint64_t size) {
    return SegmentedEntry(entry, anyVolume_).setLogicalSize(size);
}

int32_t SegmentedFileLayer::move(BASE_DIR_ENTRY* entry, BASE_DIR_ENTRY* newParent,
                                 const char* newName, int32_t flags) {
    return SegmentedEntry(entry, anyVolume_).move(newParent, newName, flags);
}

int32_t SegmentedFileLayer::remove(BASE_DIR_ENTRY* entry) {
    return SegmentedEntry(entry, anyVolume_).remove();
}

int32_t SegmentedFileLayer::open(BASE_DIR_ENTRY* entry, uint32_t permission,
                                 BASE_FILE_CHANNEL*& channel, uint32_t* granted) {
    return SegmentedEntry(entry, anyVolume_).open(permission, channel, granted);
}

}  // namespace lumora
