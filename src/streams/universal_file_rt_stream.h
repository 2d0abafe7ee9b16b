#pragma once

#include <memory>
#include <string>

#include "files/model/dir_entry_handle.h"
#include "files/model/file_channel_handle.h"
#include "files/paths/file_location.h"
#include "streams/sse_file_rt_stream.h"

namespace lumora {

/// Open flags of universal_file_rt_stream.
namespace file_open {
/// After opening, the write position is at the end of the file.
constexpr int16_t kAppend = 0x01;
/// After opening, both positions are at the end of the file.
constexpr int16_t kAtEnd = 0x02;
/// Read access.
constexpr int16_t kRead = 0x08;
/// Write access; a missing file is created.
constexpr int16_t kWrite = 0x10;
/// The file is emptied after opening.
constexpr int16_t kTruncate = 0x20;
}  // namespace file_open

/// A file stream that opens a path and owns the open file; callers test GetStatus after making.
class universal_file_rt_stream : public file_rt_stream {
  public:
    /// Opens path with the file_open flags and extra permission bits (0x400: the resource
    /// data); only write access creates a missing file.
    universal_file_rt_stream(const std::string& path, int16_t flags, int32_t extra_permission = 0);
    /// Opens the file that spec names, with the same flags and permissions as a path.
    universal_file_rt_stream(const FileSpec& spec, int16_t flags, int32_t extra_permission = 0);
    /// The forms with the asynchronous selector; the stream is synchronous either way.
    universal_file_rt_stream(const char* path, int16_t flags, [[maybe_unused]] bool asynchronous,
                             int32_t extra_permission)
        : universal_file_rt_stream(std::string(path), flags, extra_permission) {}
    universal_file_rt_stream(const FileSpec& spec, int16_t flags,
                             [[maybe_unused]] bool asynchronous, int32_t extra_permission)
        : universal_file_rt_stream(spec, flags, extra_permission) {}
    ~universal_file_rt_stream() override;

    int GetStatus() override;
    int SetReadPosition(int64_t position) override;
    int64_t GetReadPosition() override;
    int read_from_pos(int64_t position, void* buffer, int32_t length, int32_t* done) override;
    int AdvanceReadPosition(int32_t count) override;
    int Read(void* buffer, int32_t length, int32_t* done) override;
    int ReadInto(rt_stream* destination, int32_t length, int32_t* moved) override;
    int SetWritePosition(int64_t position) override;
    int64_t GetWritePosition() override;
    int write_to_pos(int64_t position, const void* buffer, int32_t length, int32_t* done) override;
    int AdvanceWritePosition(int32_t count) override;
    int Write(const void* buffer, int32_t length, int32_t* done) override;
    int WriteFrom(rt_stream* source, int32_t length, int32_t* moved) override;
    void ResetPositions() override;
    int64_t GetWritableSpace() override;
    int64_t GetReadableBytes() override;
    int GetKind() override;
    int ReserveBandwidth(int32_t rate, int32_t size) override;
    int GetEndPosition(int64_t* end) override;
    int SetEndPosition(int64_t end) override;
    int QueryChannel() override;
    /// Closes the file and answers the close error.
    int Close() override;

    /// Closes the file and removes it (every segment of a split file), retrying for up to 5
    /// seconds while it is in use; the stream must not be used for transfers afterwards.
    int RemoveFile();
    /// The open file's channel.
    FileChannelHandle* GetChannelHandle() { return channel_.get(); }
    /// The open file's directory entry.
    DirEntryHandle* GetDirEntryHandle() { return entry_.get(); }

  private:
    int Open(const std::string& path, int16_t flags, int32_t extra_permission);
    int OpenEntry(std::unique_ptr<DirEntryHandle> entry, bool exists, int16_t flags,
                  uint32_t permission);
    static uint32_t Permission(int16_t flags, int32_t extra_permission);

    std::unique_ptr<DirEntryHandle> entry_;
    std::unique_ptr<FileChannelHandle> channel_;
    std::unique_ptr<sse_file_rt_stream> inner_;
    bool bandwidth_ = false;
};

}  // namespace lumora
