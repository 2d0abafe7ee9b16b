#pragma once

#include <cstdint>
#include <string>

#include "files/model/base_dir_entry.h"
#include "files/model/counted_ref.h"
#include "files/segmented/segment_names.h"

namespace lumora {

class BASE_DIR_ENTRY;
class BASE_FILE_CHANNEL;

/// What the segment layer makes of one entry at one moment: its naming convention, whether it
/// is a part of a split file, and whether further segments follow it.
class SegmentedEntry {
  public:
    /// Analyses the head entry. Volumes that ask for no segments leave every entry plain unless
    /// anyVolume is set.
    SegmentedEntry(BASE_DIR_ENTRY* head, bool anyVolume);

    /// 0 when the analysis succeeded, else its code.
    int32_t status() const { return status_; }
    /// The entry is below one segment size (or a folder, or on a volume without segments).
    bool plain() const { return plain_; }
    /// The entry is the head of a split file: one segment size long with a segment after it.
    bool segmented() const { return segmented_; }
    /// The entry is a segment other than the head, lying beside its head.
    bool segmentPart() const { return segmentPart_; }
    SegmentConvention convention() const { return convention_; }
    int64_t segmentSize() const { return SegmentSizeOf(convention_); }
    BASE_DIR_ENTRY* head() const { return head_.get(); }
    BASE_DIR_ENTRY* parent() const { return parent_.get(); }
    const std::string& baseName() const { return baseName_; }

    /// Fills a fresh entry with segment `index`; -16019 when it does not exist.
    int32_t lookupSegment(int32_t index, CountedRef<BASE_DIR_ENTRY>& segment) const;
    /// Creates the file of segment `index` and fills a fresh entry with it.
    int32_t createSegment(int32_t index, CountedRef<BASE_DIR_ENTRY>& segment) const;
    /// Removes the segments from `index` on, until one is missing.
    int32_t removeSegmentsFrom(int32_t index) const;

    /// The size of the whole file.
    int32_t getLogicalSize(uint64_t& size) const;
    /// Makes the whole file the size, creating or removing segments.
    int32_t setLogicalSize(uint64_t size);
    /// Removes every segment.
    int32_t remove() const;
    /// Moves or renames every segment; the head then names the moved file.
    int32_t move(BASE_DIR_ENTRY* newParent, const char* newName, int32_t flags);
    /// Opens the file: a channel over every segment where it is split.
    int32_t open(uint32_t permission, BASE_FILE_CHANNEL*& channel, uint32_t* granted);

  private:
    void analyse(bool anyVolume);
    bool headBeside(const std::string& name) const;
    BASE_DIR_ENTRY* freshEntry() const;

    CountedRef<BASE_DIR_ENTRY> head_;
    CountedRef<BASE_DIR_ENTRY> parent_;
    std::string baseName_;
    SegmentConvention convention_ = SegmentConvention::Maker;
    int32_t status_ = 0;
    bool plain_ = true;
    bool segmented_ = false;
    bool segmentPart_ = false;
};

}  // namespace lumora
