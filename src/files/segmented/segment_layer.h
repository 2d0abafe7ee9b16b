#pragma once

#include <cstdint>

namespace lumora {

class BASE_DIR_ENTRY;
class BASE_FILE_CHANNEL;

/// How the entry handles reach files that may be split into numbered segment files. The default
/// layer treats every file as one plain file; the segment layer installs itself in its place.
class SegmentLayer {
  public:
    virtual ~SegmentLayer() = default;

    /// Whether the entry is the head of a file split into segments.
    virtual int32_t isSegmented(BASE_DIR_ENTRY* entry, bool& segmented);
    /// Whether the entry is a segment other than the head.
    virtual int32_t isSegmentPart(BASE_DIR_ENTRY* entry, bool& part);
    /// The segment size of the entry's naming convention.
    virtual int64_t getMaxSegmentSize(BASE_DIR_ENTRY* entry);
    /// The size of the whole file, summed over its segments.
    virtual int32_t getLogicalSize(BASE_DIR_ENTRY* entry, uint64_t& size);
    /// Makes the whole file the size, creating or removing segments.
    virtual int32_t setLogicalSize(BASE_DIR_ENTRY* entry, uint64_t size);
    /// Moves or renames every segment; the entry then names the moved file.
    virtual int32_t move(BASE_DIR_ENTRY* entry, BASE_DIR_ENTRY* newParent, const char* newName,
                         int32_t flags);
    /// Removes every segment.
    virtual int32_t remove(BASE_DIR_ENTRY* entry);
    /// Opens a channel over every segment of the file.
    virtual int32_t open(BASE_DIR_ENTRY* entry, uint32_t permission, BASE_FILE_CHANNEL*& channel,
                         uint32_t* granted);
};

/// The segment layer the handles use now.
SegmentLayer& ActiveSegmentLayer();

/// Makes the layer the one the handles use (null restores the plain default); the layer must
/// outlive its use.
void InstallSegmentLayer(SegmentLayer* layer);

}  // namespace lumora
