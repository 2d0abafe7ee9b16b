#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "files/choosers/file_filter.h"
#include "files/choosers/file_flavor.h"
#include "files/paths/file_location.h"

namespace lumora {

/// One entry of a chooser's type list: a description and its wildcard patterns.
using FileTypeListEntry = std::pair<std::string, std::string>;

/// The portable interface of the choosers that ask the user for a file or folder. A chooser that
/// is cancelled answers false and leaves the out FileSpec unchanged.
class BaseFileChooser {
  public:
    explicit BaseFileChooser(std::string prompt) : prompt_(std::move(prompt)) {}
    virtual ~BaseFileChooser() = default;

    virtual std::string GetPrompt() const { return prompt_; }
    /// The prompt becomes the argument; answers the previous one, so a caller can put it back.
    virtual std::string SetPrompt(std::string prompt);
    /// The default location becomes the argument; answers the previous one.
    virtual FileSpec SetDefaultLocation(const FileSpec& location);
    virtual FileSpec DefaultLocation() const { return defaultLocation_; }
    /// Asks for a file to write; true when one was chosen.
    virtual bool SaveFile(FileSpec& chosen, const std::string& defaultName) = 0;
    /// Asks for an existing file, offering the flavors as file types.
    virtual bool ChooseFromFlavors(const std::vector<FileFlavor>& flavors, FileSpec& chosen,
                                   const FileFilter* filter) = 0;
    /// Asks for an existing file of one flavor.
    virtual bool ChooseFile(const FileFlavor& flavor, FileSpec& chosen,
                            const FileFilter* filter) = 0;
    /// Asks for a folder.
    virtual bool ChooseFolder(FileSpec& chosen, const FileFilter* filter) = 0;
    /// The root of the volume of the current folder.
    virtual bool CurrentVolumeRoot(FileSpec& chosen) = 0;

  private:
    FileSpec defaultLocation_;
    std::string prompt_;
};

/// The host's chooser. The engine runs without windows, so every question is answered as if the
/// user cancelled it; the type list and title that a dialog would show are kept for inspection.
class HostFileChooser : public BaseFileChooser {
  public:
    explicit HostFileChooser(std::string prompt) : BaseFileChooser(std::move(prompt)) {}

    bool SaveFile(FileSpec& chosen, const std::string& defaultName) override;
    bool ChooseFromFlavors(const std::vector<FileFlavor>& flavors, FileSpec& chosen,
                           const FileFilter* filter) override;
    bool ChooseFile(const FileFlavor& flavor, FileSpec& chosen, const FileFilter* filter) override;
    bool ChooseFolder(FileSpec& chosen, const FileFilter* filter) override;
    /// The FileSpec of "/".
    bool CurrentVolumeRoot(FileSpec& chosen) override;
    /// Asks for a file of a type number of the file-type table.
    bool ChooseFileOfType(uint32_t number, FileSpec& chosen);
    /// The FileSpec of a path; a missing file is no error.
    static void MakeFileSpec(FileSpec& spec, const std::string& path);

    /// The type list offered for the flavors: each flavor, then "All Files" ("*.*").
    static std::vector<FileTypeListEntry> TypeList(const std::vector<FileFlavor>& flavors);
    /// The type list of the last file question; empty after a folder or save question.
    const std::vector<FileTypeListEntry>& LastTypeList() const { return lastTypeList_; }
    /// The title of the last question.
    const std::string& LastTitle() const { return lastTitle_; }

  private:
    void asked(std::vector<FileTypeListEntry> typeList);

    std::vector<FileTypeListEntry> lastTypeList_;
    std::string lastTitle_;
};

/// The chooser the engine creates: forwards every question to a host chooser it owns.
class FileChooser : public BaseFileChooser {
  public:
    explicit FileChooser(const std::string& prompt);

    std::string GetPrompt() const override;
    std::string SetPrompt(std::string prompt) override;
    FileSpec SetDefaultLocation(const FileSpec& location) override;
    FileSpec DefaultLocation() const override;
    bool SaveFile(FileSpec& chosen, const std::string& defaultName) override;
    bool ChooseFromFlavors(const std::vector<FileFlavor>& flavors, FileSpec& chosen,
                           const FileFilter* filter) override;
    bool ChooseFile(const FileFlavor& flavor, FileSpec& chosen, const FileFilter* filter) override;
    bool ChooseFolder(FileSpec& chosen, const FileFilter* filter) override;
    bool CurrentVolumeRoot(FileSpec& chosen) override;
    /// Takes the other chooser's prompt and default location.
    void CopySettingsFrom(const FileChooser& other);
    /// The host chooser questions go to.
    HostFileChooser& Host() const;

  private:
    std::unique_ptr<HostFileChooser> host_;
};

}  // namespace lumora
