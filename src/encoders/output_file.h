// A file written whole or not at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "streams/universal_file_rt_stream.h"

namespace lumora {

/// A file written from the start through the engine's file streams; it is removed again unless
/// Commit succeeds, so that a failed or abandoned write never leaves a partial file behind.
class OutputFile {
  public:
    /// Creates or empties the file; throws BR_X ('DVer', open_error) naming the path on failure.
    OutputFile(std::string path, int32_t open_error);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    /// Writes all bytes; throws BR_X ('DVer', write_error) on a failed or short write.
    void Write(const void* bytes, size_t length, int32_t write_error);
    /// Closes the file and keeps it; throws BR_X ('DVer', write_error) when closing fails.
    void Commit(int32_t write_error);

    const std::string& Path() const { return path_; }

  private:
    std::string path_;
    std::unique_ptr<universal_file_rt_stream> stream_;
    bool committed_ = false;
};

}  // namespace lumora
