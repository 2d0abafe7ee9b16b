#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/avi/riff_chunks.h"

namespace lumora {

/// Delivers the video data of an AVI file (the first video stream's chunks, in file order) as
/// one plain byte stream; one file open at a time.
class AviVideoReader {
  public:
    AviVideoReader() = default;
    ~AviVideoReader();
    AviVideoReader(const AviVideoReader&) = delete;
    AviVideoReader& operator=(const AviVideoReader&) = delete;

    /// Opens path and finds its video chunks; answers 0, or -1 when the file cannot be read
    /// or holds no video stream.
    int Open(const std::string& path);
    /// Closes the file opened last.
    void Close();
    /// Reads up to length bytes of video data; done is 0 at the end. Answers 0 or -16053.
    int Read(void* buffer, int32_t length, int32_t* done);
    /// Makes the next read start at position of the video data (0 to VideoSize(); past the end
    /// reads nothing); answers 0, or -1 when no file is open.
    int Seek(int64_t position);
    /// The exact number of bytes of video data.
    int64_t VideoSize() const { return size_; }

  private:
    int descriptor_ = -1;
    std::vector<FileExtent> chunks_;
    std::vector<int64_t> starts_;  // each chunk's first byte in the video data
    int64_t size_ = 0;
    size_t chunk_ = 0;
    int64_t within_ = 0;
};

}  // namespace lumora
