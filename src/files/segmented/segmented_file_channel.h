#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "files/model/base_dir_entry.h"
#include "files/model/base_file_channel.h"
#include "files/model/counted_ref.h"
#include "files/segmented/segment_names.h"

namespace lumora {

class BASE_DIR_ENTRY;
class SegmentedEntry;

/// A channel over every segment of a split file: positions run over the whole file, reads and
/// writes cross from one segment into the next, and writes add segments as they need them.
class SEGMENTED_FILE_CHANNEL : public BASE_FILE_CHANNEL {
  public:
    /// Takes over the head's channel (its type, permission and settings) for segment 0.
    SEGMENTED_FILE_CHANNEL(BASE_FILE_CHANNEL* head, const SegmentedEntry& entry);
    ~SEGMENTED_FILE_CHANNEL() override;

    /// -16033 when segment 0 has no channel.
    int32_t checkValid() override;
    int32_t getDirEntry(BASE_DIR_ENTRY* entry) override;
    int32_t setPos(int64_t& position, SeekMode mode) override;
    /// The sum of the segments' sizes.
    int32_t getEof(uint64_t& size) override;
    /// Makes the whole file the size, creating or removing segments.
    int32_t setEof(uint64_t size) override;
    /// Reads across segments; past the last segment nothing more is read.
    int32_t read(void* buffer, uint32_t count, uint32_t& done, int32_t flags,
                 CompletionRecord* completion) override;
    /// Writes across segments, creating them as needed.
    int32_t write(const void* buffer, uint32_t count, int32_t flags,
                  CompletionRecord* completion) override;
    int32_t flush() override;
    int32_t purge() override { return flush(); }
    int32_t close() override;

  private:
    static constexpr int32_t kMaxSegments = 256;

    /// The channel of segment `index`, opened (or, when create is set, made) as needed; earlier
    /// segments are filled to the segment size before a later one is made.
    int32_t segmentChannel(int32_t index, bool create, BASE_FILE_CHANNEL*& channel);
    int32_t openSegment(int32_t index, bool create);

    std::array<CountedRef<BASE_FILE_CHANNEL>, kMaxSegments> segments_;
    CountedRef<BASE_DIR_ENTRY> parent_;
    std::string baseName_;
    SegmentConvention convention_;
    uint64_t segmentSize_;
    bool closed_ = false;
};

}  // namespace lumora
