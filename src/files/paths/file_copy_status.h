#pragma once

#include <cstdint>
#include <string>

#include "runtime/status.h"

namespace lumora {

/// The progress record of a file or folder copy, filled by the copy and asked after each chunk
/// whether the copy may go on. It is a status like any other, so a copy can report to a parent
/// status and be cancelled through it.
class FileCopyStatus : public CorvoStatus {
  public:
    explicit FileCopyStatus(CorvoStatus* parent = nullptr) : CorvoStatus(parent) {}

    /// Whether the copy may go on: not once the status (or its parent) is cancelled.
    virtual bool ShouldContinue() { return !IsCancelled(); }

    /// A file starts: its full path and the bytes it will move.
    void StartFile(std::string path, uint64_t total) {
        currentPath_ = std::move(path);
        total_ = total;
    }
    /// A fork starts: its count goes back to 0.
    void StartFork() { forkProgress_ = 0; }
    /// A chunk was moved: it counts for the fork and for the whole copy.
    void AddChunk(uint64_t bytes) {
        forkProgress_ += bytes;
        overallProgress_ += bytes;
    }

    /// The full path of the file being copied.
    const std::string& CurrentPath() const { return currentPath_; }
    /// The bytes the current file moves: data and resource fork.
    uint64_t Total() const { return total_; }
    /// The bytes moved in the current fork.
    uint64_t ForkProgress() const { return forkProgress_; }
    /// The bytes moved since the status was made.
    uint64_t OverallProgress() const { return overallProgress_; }

  private:
    std::string currentPath_;
    uint64_t total_ = 0;
    uint64_t forkProgress_ = 0;
    uint64_t overallProgress_ = 0;
};

}  // namespace lumora
