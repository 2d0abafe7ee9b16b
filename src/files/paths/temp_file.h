#pragma once

#include <fstream>
#include <ios>
#include <memory>
#include <string>

namespace lumora {

/// An output file that exists for the life of the object: opened at construction, closed and
/// removed at destruction, whichever way the work that used it ended.
class TempFile {
  public:
    /// Opens the file with the mode; raises 'BRer' 2 "Couldn't open temp file." when it cannot.
    TempFile(const std::string& path, std::ios::openmode mode);
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    virtual ~TempFile();

    /// The open stream.
    std::ofstream& Stream() { return *stream_; }
    /// The path given at construction.
    const std::string& Path() const { return path_; }

  private:
    std::unique_ptr<std::ofstream> stream_;
    std::string path_;
};

/// Removes a file when destroyed: the guard that discards a half-written output when work fails.
class FileDeleter {
  public:
    explicit FileDeleter(std::string path) : path_(std::move(path)) {}
    FileDeleter(const FileDeleter&) = delete;
    FileDeleter& operator=(const FileDeleter&) = delete;
    /// Removes the file, ignoring failure (also when it was never made).
    virtual ~FileDeleter();

  private:
    std::string path_;
};

}  // namespace lumora
