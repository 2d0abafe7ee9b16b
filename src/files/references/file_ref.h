#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "files/choosers/file_filter.h"
#include "files/paths/file_location.h"
#include "files/references/file_reference_schema.h"

namespace lumora {

class AVTree;
class BaseFileChooser;

/// Bits of the flags a stored file reference is resolved with.
namespace resolve_flag {
inline constexpr uint32_t kAskUser = 0x1;          ///< the locate step may ask the user
inline constexpr uint32_t kMountVolume = 0x2;      ///< older references may mount their volume
inline constexpr uint32_t kFolderTails = 0x8;      ///< tails keep a folder; prompts name it
inline constexpr uint32_t kResolveAliases = 0x10;  ///< the stored alias target is tried
}  // namespace resolve_flag

/// The editor of a "FileReference" element: stores where a file is (relative to a base folder
/// where it can be) and finds the file again, trying in turn the stored path, the stored alias,
/// the folders above the base, the folders the user located before and finally the user.
class FileRef : public FileReference::FileReferenceEditorBase, public FileFilter {
  public:
    /// The editor of the "alias" child.
    class AliasEditor : public FileReference::aliasEditorBase {
      public:
        using aliasEditorBase::aliasEditorBase;
        EditorBase* Clone() const override { return new AliasEditor(*this); }
        /// Writes the defaults of every key.
        void Init();
    };

    /// The editor of the "entryInformation" child.
    class EntryInformationEditor : public FileReference::entryInformationEditorBase {
      public:
        using entryInformationEditorBase::entryInformationEditorBase;
        EditorBase* Clone() const override { return new EntryInformationEditor(*this); }
        /// Writes the defaults of every key.
        void Init();
    };

    /// No element.
    FileRef();
    /// The editor of the record's element.
    explicit FileRef(const EditorRecord& record);
    /// The editor of a bare element; its changes are not recorded for undo.
    explicit FileRef(AVTree* node);
    /// Initialises the element and stores the target against the base folder (or the base's
    /// folder when the base is a file).
    FileRef(AVTree* node, const FileSpec& target, const FileSpec& base);
    /// Initialises the element and stores the path against the base folder.
    FileRef(AVTree* node, const std::string& path, const FileSpec& base);
    /// The same element and base; the resolution is not copied.
    FileRef(const FileRef& other);
    FileRef& operator=(const FileRef& other);

    EditorBase* Clone() const override { return new FileRef(*this); }

    /// Whether no path is stored (true without an element); 'DVer' -16052 for an unknown
    /// version.
    bool IsEmpty() const;
    /// The name part of the stored path.
    std::string FileName() const;
    /// The path in the stored form of the element's version; 'DVer' -1 for an unknown version.
    std::string StoredPath() const;
    /// The base folder becomes the argument, or its folder when it is a file.
    void SetBase(const FileSpec& base);
    FileSpec Base() const { return base_; }
    /// Initialises the element and stores the path against the current base, then takes the
    /// new base when it exists.
    void SetFromPath(const std::string& path, const FileSpec& base);
    /// As SetFromPath, for a FileSpec.
    void SetFromFileSpec(const FileSpec& target, const FileSpec& base);
    /// The name of the element.
    std::string ElementName() const;
    /// Finds the file; 'DVer' -16019 when no step finds it, after every change the attempt made
    /// to the element was undone.
    FileSpec Resolve(uint32_t flags, BaseFileChooser* locator);
    /// SetBase, then Resolve.
    FileSpec ResolveAgainst(const FileSpec& base, uint32_t flags, BaseFileChooser* locator);
    /// Whether the file can be found (with the default locator); never raises.
    bool Exists(uint32_t flags);
    bool ExistsAgainst(const FileSpec& base, uint32_t flags);
    /// Whether the stored path is relative.
    bool IsRelative() const;
    bool NeedsUpdate() const { return needsUpdate_; }
    bool IsResolved() const { return resolved_; }
    /// Stores the target's path (a folder's with a final separator).
    void StoreFileSpec(const FileSpec& target);
    /// Stores the path relative to the base folder where they share a folder, in stored form.
    void StorePath(const std::string& path);
    /// The stored "Path" read back.
    std::string FullPathName() const;

    /// Folders, and files named as the stored file.
    bool Accept(const FileSpec& entry) const override;
    bool Restricts() const override { return true; }

  private:
    void registerPrototypes();
    void initialiseElement();
    bool relativeToBase(const std::string& path, bool fromTail);
    bool absolute(const std::string& path);
    bool alias(uint32_t flags);
    bool ancestors(const std::string& path);
    bool searchList(const std::string& path, uint32_t flags);
    bool locate(const std::string& path, uint32_t flags, BaseFileChooser* locator);
    bool entryInformation();
    bool found(const FileSpec& spec);
    bool substituted(const std::string& path, const FileSpec& spec, const char* step);
    void resolveVersion2(uint32_t flags, BaseFileChooser* locator);
    void resolveVersion1(uint32_t flags, BaseFileChooser* locator);

    FileSpec base_;
    bool resolved_ = false;
    bool needsUpdate_ = false;
    FileSpec resolvedSpec_;
};

/// Replaces the flags callers resolve references with (initially 3); answers the old flags.
uint32_t SetFileRefResolveFlags(uint32_t flags);
/// The flags callers resolve references with.
uint32_t FileRefResolveFlags();
/// The chooser callers resolve references with (null: the locate step makes its own).
BaseFileChooser* DefaultFileLocator();
/// Replaces the default chooser; answers the old one. The chooser must outlive its use.
BaseFileChooser* SetDefaultFileLocator(BaseFileChooser* locator);
/// Every file or folder the user has located, oldest first.
std::vector<FileSpec> FileRefSearchList();

}  // namespace lumora
