#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "files/model/dir_entry_handle.h"
#include "files/model/sse_volume.h"

namespace lumora {

class FileChannel;

/// The 32-byte Finder information of an entry.
using FinderInfoRecord = std::array<uint8_t, 32>;
/// The 16-byte extended Finder information of an entry.
using ExtendedFinderInfoRecord = std::array<uint8_t, 16>;

/// The one way the engine names a file or folder: a value holding one directory entry, whose
/// operations raise BR_X errors instead of answering status codes.
///
/// A FileSpec made from a path holds an entry also when nothing exists there: being valid
/// (an entry is held) and existing (something is at the path) are separate questions.
class FileSpec {
  public:
    /// Holds no entry.
    FileSpec() = default;
    /// The entry of a host path; a missing file or volume is no error (the result may be invalid
    /// or not exist), any other failure raises 'MFer' with the code's text.
    explicit FileSpec(const std::string& path);
    explicit FileSpec(const char* path) : FileSpec(std::string(path)) {}
    /// Holds the handle's entry.
    explicit FileSpec(const DirEntryHandle& entry) : entry_(entry) {}

    /// Takes the other's entry.
    FileSpec& Assign(const FileSpec& other);
    /// Takes the entry of a host path, as the path constructor.
    FileSpec& operator=(const std::string& path);
    /// Takes the handle's entry.
    FileSpec& operator=(const DirEntryHandle& entry);

    /// Whether the full paths are equal texts.
    bool IsSame(const FileSpec& other) const;
    bool IsDifferent(const FileSpec& other) const { return !IsSame(other); }
    /// 3 for the same entry, 2 for the same folder, 1 for the same volume, else 0.
    int CompareLocation(const FileSpec& other) const;
    /// The same as FullPath.
    std::string PathString() const { return FullPath(); }
    /// The embedded entry handle.
    const DirEntryHandle& EntryHandle() const { return entry_; }
    DirEntryHandle& EntryHandle() { return entry_; }

    /// Whether an initialised entry is held; never raises.
    bool IsValid() const;
    bool IsSpecified() const { return IsValid(); }
    /// Whether something is at the entry's path; raises for an empty or volumeless entry.
    bool Exists() const;
    /// The full path; empty when not valid.
    std::string FullPath() const;
    std::u16string FullPathW() const;
    /// The folder part of the full path, with its final separator.
    std::string FolderPath() const;
    std::u16string FolderPathW() const;
    /// The entry's own name; empty when not valid.
    std::string Name() const;
    std::u16string NameW() const;
    /// The text after the last full stop of the name.
    std::string Extension() const;
    std::u16string ExtensionW() const;
    /// The name without its extension.
    std::string BaseName() const;
    std::u16string BaseNameW() const;
    /// The name of the entry's volume; empty when not valid.
    std::string VolumeName() const;
    /// The volume part of the full path, without asking the volume.
    std::u16string VolumeNameW() const;

    /// Companion files: the path with the extension added unless it ends with it already;
    /// 'MFer' -16021 when the name would have to be cut to keep within 240 characters.
    FileSpec LinkFile() const;
    FileSpec SessionFile() const;
    FileSpec M2vFile() const;
    FileSpec MpegFile() const;
    FileSpec AbsFile() const;
    FileSpec BinFile() const;
    FileSpec WavFile() const;
    FileSpec Ac3File() const;

    /// Whether the entry is a folder (false where nothing exists).
    bool IsDirectory() const;
    bool IsFile() const { return !IsDirectory(); }
    /// Whether a walk over a tree goes into the entry: a folder that is not an alias, so that
    /// no walk leaves the tree or loops through a link back into it.
    bool IsFolderToWalk() const;
    /// Whether the volume's feature word has a bit of the mask; false for an empty entry.
    bool VolumeHasAttribute(uint32_t mask) const { return entry_.VolumeHasAttribute(mask); }
    /// The volume's feature word; 0 for an empty entry.
    uint32_t VolumeAttributes() const { return entry_.GetVolumeAttributes(); }
    /// The folder that holds the entry.
    FileSpec Parent() const;
    bool IsVolumeRoot() const;
    SSE_VOLUME Volume() const;

    /// Dates in the file layer's 32-bit form.
    void SetCreationDate(int32_t date) const;
    int32_t CreationDate() const;
    void SetModifiedDate(int32_t date) const;
    int32_t ModifiedDate() const;
    void SetBackupDate(int32_t date) const;
    int32_t BackupDate() const;
    /// Attribute bits (0x01 hidden, 0x20 read-only).
    void SetAttributes(uint16_t bits) const;
    uint16_t Attributes() const;
    /// Extra text: no file system keeps any, so the setter changes nothing and the text is empty.
    void SetExtraText(const std::string& text) const;
    std::string ExtraText() const;

    /// Makes the file this long, creating or removing segments of a split file.
    void SetSize(uint64_t size) const;
    /// The size of the file, summed over its segments.
    uint64_t Size() const;
    uint64_t ResourceForkSize() const;
    /// The number of entries of the folder.
    int32_t EntryCount() const;
    /// Takes dates, Finder information and attributes from the other entry.
    void CopyInfoFrom(const FileSpec& other) const;
    void SetFinderInfo(const FinderInfoRecord& info) const;
    FinderInfoRecord FinderInfo() const;
    void SetExtendedFinderInfo(const ExtendedFinderInfoRecord& info) const;
    ExtendedFinderInfoRecord ExtendedFinderInfo() const;
    /// The Mac type and creator; both "????" where the volume keeps no Finder information.
    void GetTypeAndCreator(uint32_t& type, uint32_t& creator) const;
    /// Writes the Mac type and creator where the volume keeps Finder information.
    void SetTypeAndCreator(uint32_t type, uint32_t creator) const;
    /// Whether the entry stands for a set of segment files.
    bool IsSegmented() const;
    /// Whether the entry is a segment other than the head of a split file.
    bool IsSegmentPart() const;
    int64_t MaxSegmentSize() const { return entry_.GetMaxSegmentSize(); }
    /// The target path of an alias; empty for anything else, never raises.
    std::string AliasPath() const;
    bool IsAlias() const;
    /// The entry an alias points to.
    FileSpec ResolveAlias() const;

    void CreateFile() const;
    void CreateFolder() const;
    /// Makes the entry at the alias location an alias (a symbolic link) of this entry.
    void CreateAlias(const FileSpec& aliasLocation) const;
    /// Removes the file (every segment) or the empty folder.
    void Delete() const;
    /// Moves the entry to the destination's folder and name; this then names the moved entry.
    void MoveTo(const FileSpec& destination);
    /// Copies the source file, or the source folder with everything in it, to this entry.
    void CopyFrom(const FileSpec& source) const;
    /// The entry of a name inside this folder (which need not exist).
    FileSpec Child(const std::string& name) const;
    /// Opens the file; permission receives the permission granted.
    FileChannel Open(uint32_t& permission) const;
    /// Up to count children from startIndex on; startIndex is advanced past every child
    /// examined and count receives the number listed (fewer than asked: no more children).
    std::vector<FileSpec> ListEntries(int32_t& startIndex, int32_t& count) const;
    /// The first existing entry of the name in this folder or below it, depth first; an empty
    /// FileSpec when there is none.
    FileSpec FindInTree(const std::string& name) const;
    /// Deletes the folder with everything in it, or the file; nothing when it does not exist.
    void DeleteTree() const;
    /// A file's size, or the sum over a folder's children (recursively when asked); links
    /// count nothing.
    uint64_t TreeSize(bool recursive) const;
    /// The bytes free to the caller on the file system that holds (or would hold) the entry.
    uint64_t VolumeFreeBytes() const;
    /// Creates the missing folders above the entry (not the entry itself).
    void CreateFolders() const;

  private:
    DirEntryHandle entry_;
};

}  // namespace lumora
