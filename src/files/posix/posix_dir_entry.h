#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "files/model/base_dir_entry.h"

namespace lumora {

/// A file or folder of the local server, named by its absolute host path; every query asks the
/// host afresh.
class PosixDirEntry : public BASE_DIR_ENTRY {
  public:
    PosixDirEntry();

    int32_t isVolumeRoot(bool& root) override;
    int32_t getPathNameLength(int32_t& length) override;
    int32_t getPathName(int32_t size, char* buffer) override;
    int32_t getName(char* buffer, int32_t size) override;
    int32_t getNameW(char16_t* buffer, int32_t size) override;
    int32_t isDirectory(bool& directory) override;
    int32_t getParent(BASE_DIR_ENTRY* parent) override;
    /// The birth time where the host records one, else the modification time.
    int32_t getCreationDate(int32_t& date) override;
    /// The host keeps no settable creation time: answers -16063.
    int32_t setCreationDate(int32_t date) override;
    /// The last-access time.
    int32_t getBackupDate(int32_t& date) override;
    int32_t setBackupDate(int32_t date) override;
    int32_t getModifiedDate(int32_t& date) override;
    int32_t setModifiedDate(int32_t date) override;
    /// 0x01 for a name beginning with ".", 0x20 when no write permission is set.
    int32_t getAttributes(uint16_t& bits) override;
    /// 0x20 removes every write permission; 0x01 only holds for names beginning with ".".
    int32_t setAttributes(uint16_t bits) override;
    /// The host keeps no Finder information: both parts read as zeros.
    int32_t getFinderInfo(uint8_t* info, uint8_t* extended) override;
    /// The host keeps no Finder information: answers -16063.
    int32_t setFinderInfo(const uint8_t* info, const uint8_t* extended) override;
    int32_t remove() override;
    int32_t getLogicalSize(uint64_t& size) override;
    /// The host keeps no resource forks: 0 for every file.
    int32_t getRsrcLogicalSize(uint64_t& size) override;
    int32_t setLogicalSize(uint64_t size) override;
    int32_t open(uint32_t permission, BASE_FILE_CHANNEL*& channel, uint32_t* granted) override;
    int32_t getNumberOfEntries(int32_t& count) override;
    int32_t getNumberOfFiles(int32_t& count) override;
    int32_t createDirectory(int32_t unused) override;
    int32_t createDirectory(const char* name, int32_t unused, BASE_DIR_ENTRY* entry,
                            int32_t flags) override;
    int32_t createFile(uint32_t permission) override;
    int32_t createFile(const char* name, uint32_t permission, BASE_DIR_ENTRY* entry,
                       int32_t flags) override;
    int32_t createAliasFile(BASE_DIR_ENTRY* target) override;
    int32_t moveEntry(const char* name, BASE_DIR_ENTRY* child, BASE_DIR_ENTRY* newParent,
                      const char* newName, int32_t flags) override;
    int32_t lookup(const char* name, BASE_DIR_ENTRY* entry, int32_t flags) override;
    int32_t copyInfoFrom(BASE_DIR_ENTRY* source) override;
    /// Serves children from one listing of the folder, taken at position 0 or when none is held.
    int32_t getEntries(int32_t position, int32_t& count, BASE_DIR_ENTRY* const* entries) override;
    /// Writes "OperatingSystem" and "FullPathName" into the record.
    int32_t getDirEntryInformation(AVTree* record) override;
    int32_t dump(std::ostream& out, int32_t indent, bool recursive) override;
    /// The free bytes of the host file system that holds the path (or its nearest existing
    /// folder): one host volume "/" spans many file systems.
    int32_t getFreeBytes(uint64_t& bytes) override;
    int32_t getAlias(std::string& alias) override;
    int32_t isAlias(bool& alias) override;
    int32_t resolveAlias(BASE_DIR_ENTRY*& target) override;

    /// Fills the entry: its volume, its path (without a final "/") and whether something is
    /// there; answers 0, or -16019 when nothing is.
    int32_t init(std::string path, BASE_VOLUME* volume, bool exists);

    /// The entry's absolute host path.
    const std::string& fullPath() const { return mFullPath; }

  private:
    struct ListedChild {
        std::string name;
        bool directory;
    };

    int32_t readListing(std::vector<ListedChild>& children);
    /// Writes the failure to the debug output and answers its mapped code.
    int32_t listingFailed(int error);
    int32_t countChildren(int32_t& count, bool filesOnly);
    int32_t readDate(int32_t& date, int which, const char* operation);
    int32_t writeTimes(int64_t accessTime, int64_t modifyTime, const char* operation);
    int32_t createChild(const char* name, BASE_DIR_ENTRY* entry, int32_t flags, bool folder,
                        uint32_t permission);

    std::string mFullPath;
    std::optional<std::vector<ListedChild>> listing_;
};

}  // namespace lumora
