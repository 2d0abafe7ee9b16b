// Fills the image directory tree from the image script's sources: folders on disk and entry
// trees written into the script. Symbolic links are entered as aliases and then resolved into
// links to entries of the tree or into copies of what they lead to.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/model/dir_entry_handle.h"
#include "files/paths/file_location.h"
#include "imaging/dir_entry_info.h"
#include "runtime/status.h"
#include "schema/image_editors.h"

namespace lumora::imaging {

/// Scans the sources into the root entry, counting files, folders and bytes. The status object
/// (not owned, may be null) receives the cancellation checks, "Resolving Aliases" and the
/// running byte total.
class TreeScanner {
  public:
    /// With follow_aliases, a link leading outside the scanned folders is replaced by a copy of
    /// what it leads to; without, it is left out.
    TreeScanner(ImagerLib::DirEntryInfo root, CorvoStatus* status, bool follow_aliases);
    virtual ~TreeScanner();
    TreeScanner(const TreeScanner&) = delete;
    TreeScanner& operator=(const TreeScanner&) = delete;

    /// Scans every source record in order: a folder reference from disk, else its entry tree.
    void ScanSources(Image::ImageFolders folders);
    /// Scans a folder on disk into the root (the first one also fills the root); an invalid
    /// specification is skipped. 'DVer' -27302 when the first source is not a folder.
    void ScanFolderSpec(const FileSpec& folder);
    /// Copies an entry tree of the script into the root (the first one also fills the root).
    void ScanScriptEntry(Image::DirEntry source);

    /// Copies the children of the script entry into the target, joining their names to path.
    virtual void CopyScriptTree(ImagerLib::DirEntryInfo target, Image::DirEntry source,
                                const std::string& path);
    /// Enters the folder's children into the target's entries, depth first; 'DVer' -27310 when
    /// the target already has an entry of a child's name.
    virtual void ScanFolder(ImagerLib::DirEntryInfo target, const DirEntryHandle& folder);
    /// Fills the target from an entry of the script's tree (content supplied as a stream).
    virtual void FillFromScriptEntry(ImagerLib::DirEntryInfo target, Image::DirEntry source,
                                     const std::string& path);
    /// Fills the target from a file, folder or symbolic link on disk; a FIFO, device or socket
    /// is refused with 'MFer' -16062 naming its path.
    virtual void FillFromFileSystem(ImagerLib::DirEntryInfo target, const DirEntryHandle& entry);
    /// Takes the target's own counts back (a folder's, or a file's and its bytes).
    virtual void Unaccount(ImagerLib::DirEntryInfo target);
    /// Resolves every link below the folder.
    virtual void ResolveAliases(ImagerLib::DirEntryInfo folder);
    /// ResolveAliases on the root between two tree dumps (the dumps write nothing).
    virtual void ResolveAliasesWithDumps();
    /// Whether the entry is one of the scanned folders or lies below one.
    virtual bool IsInScannedFolders(const DirEntryHandle& entry);
    virtual void ClearScannedFolders();
    /// Adds a folder to the scanned ones; their new count.
    virtual size_t AddScannedFolder(const DirEntryHandle& folder);

    uint64_t TotalBytes() const { return total_bytes_; }
    uint32_t FileCount() const { return file_count_; }
    uint32_t FolderCount() const { return folder_count_; }
    uint32_t DumpCount() const { return dump_count_; }

  private:
    struct ScannedFolder {
        DirEntryHandle handle;
        std::string path;
    };

    void CountFile(uint64_t bytes);
    void ReportTotal();
    void CheckCancel();
    /// Nothing is written; only the dump counter advances.
    void DumpTree();
    /// The path the link finally leads to; 'DVer' -27311 when it leads nowhere or in a circle.
    std::string ResolveLinkChain(const std::string& link);
    /// 'DVer' -27311 when the path is a scanned folder or holds one: following it would copy
    /// the scan into itself.
    void RefuseEnclosingTarget(const std::string& link, const std::string& target);
    [[noreturn]] void FailAlias(const std::string& path, bool missing_from_tree);
    void ResolveAliasAt(ImagerLib::DirEntryInfo& folder, size_t& index);

    ImagerLib::DirEntryInfo root_;
    bool follow_aliases_;
    uint64_t total_bytes_ = 0;
    uint32_t file_count_ = 0;
    uint32_t folder_count_ = 0;
    uint32_t dump_count_ = 0;
    std::vector<ScannedFolder> scanned_folders_;
    CorvoStatus* status_;
};

}  // namespace lumora::imaging
