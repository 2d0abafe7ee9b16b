// A private temporary folder for one test.
#pragma once

#include <filesystem>
#include <string>

namespace lumora::testing {

/// A fresh folder under the system's temporary folder, removed with everything in it when the
/// object goes (read-only entries included).
class TempFolder {
  public:
    TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder();

    /// The folder's absolute path.
    const std::filesystem::path& Path() const { return path_; }
    /// The path of a name inside the folder.
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    /// The same path as text.
    std::string File(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

}  // namespace lumora::testing
