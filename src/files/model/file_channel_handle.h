#pragma once

#include <cstdint>

#include "files/model/base_file_channel.h"
#include "files/model/handle_base.h"

namespace lumora {

class DirEntryHandle;

/// The counted handle of an open file channel; every operation answers -16033 when empty.
class FileChannelHandle : public HandleBase<BASE_FILE_CHANNEL, ObjectKind::FileChannel, true> {
  public:
    FileChannelHandle() = default;
    /// Holds the channel.
    explicit FileChannelHandle(BASE_FILE_CHANNEL* channel) : HandleBase(channel) {}

    /// The channel's volume type; 0 when empty.
    int32_t GetVolumeType() const;
    /// The permission word the channel was opened with.
    int32_t GetPermission(uint32_t& permission) const;
    int32_t SetPermission(int32_t word) const;
    int32_t IsBigFile(bool& big) const;
    int32_t IsOpen(bool& open) const;
    /// Fills entry with a fresh entry for the channel's file.
    int32_t GetDirEntry(DirEntryHandle& entry) const;
    int32_t GetPos(uint64_t& position) const;
    int32_t SetPos(int64_t& position, SeekMode mode) const;
    int32_t SetEof(uint64_t size) const;
    int32_t GetEof(uint64_t& size) const;
    int32_t Read(void* buffer, uint32_t count, uint32_t& done, int32_t flags = 0,
                 CompletionRecord* completion = nullptr) const;
    int32_t Write(const void* buffer, uint32_t count, int32_t flags = 0,
                  CompletionRecord* completion = nullptr) const;
    int32_t Flush() const;
    int32_t Purge() const;
    int32_t Close() const;
    int32_t ReserveBandwidth(int32_t bytesPerSecond, int32_t period, int32_t flags) const;
    /// Whether the channel's volume has a feature of the mask; false when empty or volumeless.
    bool VolumeHasAttribute(uint32_t mask) const;
    /// The feature word of the channel's volume; 0 when empty or volumeless.
    uint32_t GetVolumeAttributes() const;
    /// 1 GiB, whatever the channel.
    int64_t GetMaxSegmentSize() const { return 1073741824; }
};

}  // namespace lumora
