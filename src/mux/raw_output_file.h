// A file written through POSIX calls, every write and the close checked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace lumora {

/// A file opened for writing (created or truncated) whose writes go on after partial writes and
/// interrupted calls; its owner removes it when the writing fails.
class RawOutputFile {
  public:
    RawOutputFile() = default;
    RawOutputFile(const RawOutputFile&) = delete;
    RawOutputFile& operator=(const RawOutputFile&) = delete;
    /// Closes the file when still open; the result is lost, so writers call Close.
    ~RawOutputFile();

    /// Creates or truncates the file; false (errno set) when it cannot be opened.
    bool Open(const std::string& path);
    /// True between a successful Open and Close.
    bool IsOpen() const { return fd_ >= 0; }
    /// Writes every byte; false (errno set) when the file takes fewer.
    bool Write(const uint8_t* data, size_t size);
    /// Closes the file; false (errno set) when the system reports a lost write.
    bool Close();
    /// Closes the file, ignoring the result, and deletes it.
    void Discard();
    /// The path given to Open.
    const std::string& Path() const { return path_; }

  private:
    int fd_ = -1;
    std::string path_;
};

/// Writes the bytes as the whole file (an information or backup file): open, every write and the
/// close are checked; on failure the partial file is removed and a runtime error names the path.
void WriteWholeFile(const std::string& path, const uint8_t* data, size_t size);

/// Reads up to `size` bytes, going on after partial reads and interrupted calls; the count read
/// (short only at the end of the file), or -1 with errno set.
long ReadFully(int fd, uint8_t* data, size_t size);

}  // namespace lumora
