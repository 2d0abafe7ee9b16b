#pragma once

#include <cstdint>
#include <string>

#include "files/model/base_dir_entry.h"
#include "files/model/handle_base.h"

namespace lumora {

class AVTree;
class FileChannelHandle;
class SSE_VOLUME;

/// The counted handle of a directory entry; every operation answers -16033 on an empty handle.
class DirEntryHandle : public HandleBase<BASE_DIR_ENTRY, ObjectKind::DirEntry, true> {
  public:
    DirEntryHandle() = default;
    /// A new, empty entry of the volume type's file system; empty when there is none.
    explicit DirEntryHandle(int32_t volumeType);
    /// Holds the entry.
    explicit DirEntryHandle(BASE_DIR_ENTRY* entry) : HandleBase(entry) {}

    /// Holds the other handle's entry.
    void AssignFrom(const DirEntryHandle& other) { Assign(other.Get()); }

    /// The entry's validity check without a report.
    int32_t CheckValidQuiet() const;
    /// The entry's volume type; 0 when empty.
    int32_t GetVolumeType() const;
    /// The entry's volume.
    int32_t GetVolume(SSE_VOLUME& volume) const;
    /// The bytes free to the caller where the entry is stored.
    int32_t GetFreeBytes(uint64_t& bytes) const;
    /// The feature word of the entry's volume; 0 when empty.
    uint32_t GetVolumeAttributes() const;
    /// Whether the volume's feature word has a bit of the mask; false when empty.
    bool VolumeHasAttribute(uint32_t mask) const;
    int32_t GetName(char* buffer, int32_t size) const;
    int32_t GetNameW(char16_t* buffer, int32_t size) const;
    /// A buffer size large enough for the full path.
    int32_t GetPathNameLength(int32_t& length) const;
    int32_t GetPathName(int32_t size, char* buffer) const;
    /// The full path, whatever its length.
    int32_t GetPathName(std::string& path) const;
    int32_t GetPathNameW(int32_t size, char16_t* buffer) const;
    int32_t IsDirectory(bool& directory) const;
    int32_t IsVolumeRoot(bool& root) const;
    /// Fills parent with a fresh entry for the folder that holds this one.
    int32_t GetParent(DirEntryHandle& parent) const;
    int32_t GetCreationDate(int32_t& date) const;
    int32_t SetCreationDate(int32_t date) const;
    int32_t GetModifiedDate(int32_t& date) const;
    int32_t SetModifiedDate(int32_t date) const;
    int32_t GetBackupDate(int32_t& date) const;
    int32_t SetBackupDate(int32_t date) const;
    int32_t GetAttributes(uint16_t& bits) const;
    int32_t SetAttributes(uint16_t bits) const;
    int32_t GetFinderInfo(uint8_t* info, uint8_t* extended) const;
    int32_t SetFinderInfo(const uint8_t* info, const uint8_t* extended) const;
    int32_t GetExtraText(intptr_t word) const;
    int32_t SetExtraText(intptr_t word) const;
    int32_t GetRsrcLogicalSize(uint64_t& size) const;
    /// The size of the file, summed over its segments.
    int32_t GetLogicalSize(uint64_t& size) const;
    /// Sets the size: through the segment layer when segmented is set, else on the entry alone.
    int32_t SetLogicalSize(uint64_t size, bool segmented) const;
    /// Removes the file (every segment of a split file) or the folder.
    int32_t Remove() const;
    /// Moves or renames the entry (every segment); the handle then names the moved item.
    int32_t Move(const DirEntryHandle* newParent, const char* newName, int32_t flags) const;
    /// Opens a channel; permission is replaced by the granted permission.
    int32_t Open(uint32_t& permission, FileChannelHandle& channel) const;
    int32_t GetEntryCount(int32_t& count) const;
    /// Creates the folder the entry names.
    int32_t CreateDirectoryNamed(int32_t word) const;
    /// Creates a child folder and fills entry with a fresh entry for it.
    int32_t CreateDirectory(const char* name, int32_t word, DirEntryHandle& entry,
                            int32_t flags) const;
    /// Creates the file the entry names.
    int32_t CreateFile(uint32_t permission) const;
    int32_t CreateAliasFile(BASE_DIR_ENTRY* target) const;
    /// The entry's exists flag, as the last filling, creation or removal left it.
    int32_t Exists(bool& exists) const;
    /// Fills entry with a fresh entry for the child name (or a full path); it is assigned even
    /// when the lookup fails.
    int32_t Lookup(const char* name, DirEntryHandle& entry, int32_t flags) const;
    int32_t CopyInfoFrom(const DirEntryHandle& source) const;
    /// Lists up to count children from index on, leaving out segments other than the first;
    /// index is advanced past every child examined and count receives the number listed.
    int32_t GetEntries(DirEntryHandle* entries, int32_t& index, int32_t& count) const;
    int32_t IsSegmented(bool& segmented) const;
    int32_t IsSegmentPart(bool& part) const;
    void GetAlias(std::string& alias) const;
    int32_t IsAlias(bool& alias) const;
    int32_t ResolveAlias(DirEntryHandle& target) const;
    /// The segment size of the entry's naming convention; 1 GiB when empty.
    int64_t GetMaxSegmentSize() const;
    /// Writes the location record of the entry into the tree.
    int32_t GetDirEntryInformation(AVTree* record) const;
};

}  // namespace lumora
