#pragma once

#include <cstdint>

#include "files/model/file_channel_handle.h"

namespace lumora {

/// An open file whose operations raise 'MFer' errors instead of answering codes.
class FileChannel {
  public:
    FileChannel() = default;
    /// The channel the handle holds.
    explicit FileChannel(const FileChannelHandle& handle) : handle_(handle) {}

    /// Whether both hold the same channel object.
    bool IsSameChannel(const FileChannel& other) const {
        return handle_.Get() == other.handle_.Get();
    }
    /// The negation of IsSameChannel.
    bool IsOtherChannel(const FileChannel& other) const { return !IsSameChannel(other); }
    /// The channel handle.
    const FileChannelHandle& GetHandle() const { return handle_; }
    FileChannelHandle& GetHandle() { return handle_; }
    /// Whether the channel's volume has a feature of the mask.
    bool VolumeHasAttribute(uint32_t mask) const { return handle_.VolumeHasAttribute(mask); }
    /// The feature word of the channel's volume; 0 without a channel.
    uint32_t GetVolumeAttributes() const { return handle_.GetVolumeAttributes(); }

    /// Hands the reserved word to the channel.
    void SetPermission(uint8_t word) const;
    /// Whether the file is a big-block file.
    bool IsBigFile() const;
    /// The permission word the channel was opened with.
    uint32_t GetPermission() const;
    /// The channel position.
    int64_t Position() const;
    void SetPosition(int64_t position) const;
    /// The size of the file.
    int64_t Eof() const;
    void SetEof(int64_t size) const;
    /// Reads up to length bytes at the position; done receives the bytes read.
    void Read(void* buffer, uint32_t length, uint32_t& done, int32_t flags = 0,
              CompletionRecord* completion = nullptr) const;
    /// Writes length bytes at the position.
    void Write(const void* buffer, uint32_t length, int32_t flags = 0,
               CompletionRecord* completion = nullptr) const;
    void Close() const;
    void Flush() const;
    void Purge() const;
    /// The segment size of split files: 1 GiB.
    int64_t GetMaxSegmentSize() const { return handle_.GetMaxSegmentSize(); }

  private:
    FileChannelHandle handle_;
};

}  // namespace lumora
