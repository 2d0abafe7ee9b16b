// The files a script generation writes: whole-file replacement, the still session file, and the
// record of what a failed run must take away again.
#pragma once

#include <set>
#include <string>

namespace lumora::MediaScript {

/// The path made absolute against the working folder (unchanged when it already is), so that
/// the script names its files wherever it is read.
std::string AbsolutePath(const std::string& path);

/// Writes the bytes to a temporary file beside the path and renames it over the path, so the
/// old file stays whole until the new one is complete. 'DVer' -19025 naming the path on failure,
/// with the temporary file removed.
void ReplaceFileWhole(const std::string& path, const std::string& bytes);

/// Makes the session file with the one still stream of an MPEG video file; 'DVer' -19025
/// naming the session file when it cannot be made.
void ImportStill(const std::string& mediaPath, const std::string& sessionPath);

/// The files and folders under a folder when a run starts; RemoveNew takes away everything
/// that appeared since, deepest first.
class MadeFiles {
  public:
    explicit MadeFiles(std::string folder);
    /// Removes every file and folder under (and including) the folder that was not there.
    void RemoveNew() const;

  private:
    std::string folder_;
    bool existed_ = false;
    std::set<std::string> before_;
};

}  // namespace lumora::MediaScript
