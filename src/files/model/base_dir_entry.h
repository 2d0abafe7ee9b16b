#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>

#include "files/model/base_common.h"
#include "files/model/base_volume.h"
#include "files/model/counted_ref.h"

namespace lumora {

class AVTree;
class BASE_FILE_CHANNEL;

/// Abstract base of every directory entry: one file or folder on a volume.
class BASE_DIR_ENTRY : public BASE_COMMON {
  public:
    explicit BASE_DIR_ENTRY(int32_t volumeType);
    ~BASE_DIR_ENTRY() override;

    /// -16041 while the entry has no volume, else 0.
    int32_t checkValid() override;

    /// Stores the entry's information on the medium; not implemented here.
    virtual int32_t writeInfo();
    /// Stores owner and access rights on the medium; not implemented here.
    virtual int32_t writeAccessInfo();
    /// The entry's volume object (no reference added).
    virtual BASE_VOLUME* getVolumeObject();
    /// Stores the entry's volume pointer (no reference added); answers 0.
    virtual int32_t getVolume(BASE_VOLUME*& volume);
    /// The feature word of the entry's volume; 0 without volume.
    virtual uint32_t getVolumeAttributes();
    /// Whether the volume's feature word has any bit of the mask; false without volume.
    virtual bool volumeHasAttribute(uint32_t mask);
    /// Refreshes the entry's figures; answers 0.
    virtual int32_t refresh();
    /// Whether the entry is the root folder of its volume.
    virtual int32_t isVolumeRoot(bool& root);
    /// A buffer size large enough for the entry's full path.
    virtual int32_t getPathNameLength(int32_t& length);
    /// The length of the entry's 16-bit full path.
    virtual int32_t getPathNameLengthW(int32_t& length);
    /// The full path into a buffer of size characters; -16021 when it does not fit.
    virtual int32_t getPathName(int32_t size, char* buffer);
    /// The 16-bit full path, from the volume name down; -16021 when it does not fit.
    virtual int32_t getPathNameW(int32_t size, char16_t* buffer);
    /// The entry's own name; -16021 when size is below its length plus 2.
    virtual int32_t getName(char* buffer, int32_t size);
    /// The entry's own name as 16-bit text.
    virtual int32_t getNameW(char16_t* buffer, int32_t size);
    /// Whether the entry is a folder.
    virtual int32_t isDirectory(bool& directory);
    /// Fills the entry with this entry's folder.
    virtual int32_t getParent(BASE_DIR_ENTRY* parent);
    /// The ID of the folder that holds the entry.
    virtual int32_t getParentID(uint32_t& id);
    /// Dates in the layer's 32-bit format (see mofs_date.h).
    virtual int32_t getCreationDate(int32_t& date);
    virtual int32_t setCreationDate(int32_t date);
    virtual int32_t getBackupDate(int32_t& date);
    virtual int32_t setBackupDate(int32_t date);
    virtual int32_t getModifiedDate(int32_t& date);
    virtual int32_t setModifiedDate(int32_t date);
    /// Sets the owner; on a volume without owners on files only for folders.
    virtual int32_t setOwner(void* owner, int32_t value);
    /// Sets the access rights; on a volume without rights on files only for folders.
    virtual int32_t setAccessRights(int32_t rights);
    /// The entry's attribute bits (0x01 hidden, 0x04 system, 0x20 read-only).
    virtual int32_t getAttributes(uint16_t& bits);
    /// Adds attribute bits to the entry.
    virtual int32_t setAttributes(uint16_t bits);
    /// The 32-byte Finder information and 16-byte extended part; either may be null.
    virtual int32_t getFinderInfo(uint8_t* info, uint8_t* extended);
    /// Writes the Finder information parts that are given.
    virtual int32_t setFinderInfo(const uint8_t* info, const uint8_t* extended);
    /// Extra text of the entry; answers 0 in every class.
    virtual int32_t getExtraText(intptr_t word);
    /// Sets extra text of the entry; answers 0 in every class.
    virtual int32_t setExtraText(intptr_t word);
    /// Removes the file or folder from the medium.
    virtual int32_t remove();
    /// Byte location of the entry on the medium; not implemented here.
    virtual int32_t getMediaByteLocation(int64_t& location);
    /// The size of the file's data.
    virtual int32_t getLogicalSize(uint64_t& size);
    /// The size of the file's resource fork.
    virtual int32_t getRsrcLogicalSize(uint64_t& size);
    /// Makes the file's data the given size.
    virtual int32_t setLogicalSize(uint64_t size);
    /// Opens a channel on the file; granted receives the permission given, when asked for.
    virtual int32_t open(uint32_t permission, BASE_FILE_CHANNEL*& channel, uint32_t* granted);
    /// The entry's 16-byte unique file identifier, on volumes that keep one.
    virtual int32_t getUFID(uint8_t* ufid);
    /// Sets the unique file identifier; not implemented here.
    virtual int32_t setUFID(const uint8_t* ufid);
    /// Replaces the 128-byte access-information block and writes it.
    virtual int32_t setAccessInfo(const uint8_t* block);
    /// The number of children of a folder.
    virtual int32_t getNumberOfEntries(int32_t& count);
    /// The number of children of a folder that are files.
    virtual int32_t getNumberOfFiles(int32_t& count);
    /// Creates the folder the entry names.
    virtual int32_t createDirectory(int32_t unused);
    /// Creates a named folder in this folder and fills entry with it.
    virtual int32_t createDirectory(const char* name, int32_t unused, BASE_DIR_ENTRY* entry,
                                    int32_t flags);
    /// Creates the file the entry names.
    virtual int32_t createFile(uint32_t permission);
    /// Creates a named file in this folder and fills entry with it.
    virtual int32_t createFile(const char* name, uint32_t permission, BASE_DIR_ENTRY* entry,
                               int32_t flags);
    /// Makes the entry an alias of the target.
    virtual int32_t createAliasFile(BASE_DIR_ENTRY* target);
    /// Moves or renames the child `name` of this folder; `child`, when given, then names the
    /// moved item.
    virtual int32_t moveEntry(const char* name, BASE_DIR_ENTRY* child, BASE_DIR_ENTRY* newParent,
                              const char* newName, int32_t flags);
    /// Fills entry with the child `name` of this folder, or with a full path.
    virtual int32_t lookup(const char* name, BASE_DIR_ENTRY* entry, int32_t flags);
    /// Looks up a 16-bit name; not implemented here.
    virtual int32_t lookupw(const char16_t* name, BASE_DIR_ENTRY* entry);
    /// Takes dates, Finder information and attributes from the source entry.
    virtual int32_t copyInfoFrom(BASE_DIR_ENTRY* source);
    /// Fills up to count entries with children from position on; count receives how many.
    virtual int32_t getEntries(int32_t position, int32_t& count, BASE_DIR_ENTRY* const* entries);
    /// Lists extended attributes; not implemented here.
    virtual int32_t getEAEntries(intptr_t a, intptr_t b, intptr_t c);
    /// Allocates blocks to the file; not implemented here.
    virtual int32_t allocateBlocks(int64_t a, int64_t b, int64_t c, int64_t& allocated, int64_t e);
    /// The file's block list; not implemented here.
    virtual int32_t getBlockList(intptr_t a, intptr_t b, intptr_t c, int64_t& count);
    /// Moves blocks between files; not implemented here.
    virtual int32_t transferBlocks(intptr_t a, intptr_t b, intptr_t c, intptr_t d);
    /// Marks a file as a big-block file; not implemented here.
    virtual int32_t setBigFlag(int32_t flag);
    /// Installs blocks into the file; not implemented here.
    virtual int32_t installBlocks(intptr_t a, intptr_t b, intptr_t c);
    /// Writes the record that lets a stored reference find the entry again.
    virtual int32_t getDirEntryInformation(AVTree* record);
    /// Writes the entry's state to the stream.
    virtual int32_t dump(std::ostream& out, int32_t indent, bool recursive);
    /// The entry's URL; not implemented here.
    virtual int32_t getURL(std::string& url);
    /// The alias text of the entry.
    virtual int32_t getAlias(std::string& alias);
    /// Whether the entry is an alias.
    virtual int32_t isAlias(bool& alias);
    /// The entry an alias points to, with one reference for the caller.
    virtual int32_t resolveAlias(BASE_DIR_ENTRY*& target);
    /// The bytes free to the caller where the entry is (or would be) stored; the volume's
    /// figure unless the entry's file system can tell its own.
    virtual int32_t getFreeBytes(uint64_t& bytes);

    /// Attaches the entry to a volume (or none), moving the counted reference.
    void setVolume(BASE_VOLUME* volume) { volume_.set(volume); }
    /// The exists flag after a validity check.
    int32_t exists(bool& flag);
    /// The volume type (volume_type).
    int32_t volumeType() const { return volumeType_; }

  protected:
    const char* typeName() const override;
    /// Runs the validity check, then answers -16062 for a folder.
    int32_t validateFile();
    /// Runs the validity check, then answers -16039 for a file.
    int32_t validateFolder();
    /// Writes the base lines of a dump to the stream.
    int32_t dumpBase(std::ostream& out, int32_t indent, bool recursive);

    bool fautoUpdate = false;
    bool existsFlag = false;
    bool directoryFlag = false;
    uint32_t parentId = 0;
    void* owner = nullptr;
    int32_t ownerValue = 0;
    int32_t accessRights = 0;
    std::array<uint8_t, 16> ufid{};
    std::array<uint8_t, 128> accessInfo{};

  private:
    int32_t volumeType_;
    CountedRef<BASE_VOLUME> volume_;
};

}  // namespace lumora
