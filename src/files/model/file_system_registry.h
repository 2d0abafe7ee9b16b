#pragma once

#include <cstdint>

namespace lumora {

class BASE_DIR_ENTRY;
class BASE_EXT_ATTR;
class BASE_FILE_CHANNEL;
class BASE_VOLUME;

/// The factory of one file system's objects; each concrete factory lives for the whole process.
class BaseFileSystem {
  public:
    /// A new volume that reads its file system from the channel of a disc image, or null.
    virtual BASE_VOLUME* newVolume(BASE_FILE_CHANNEL* source) = 0;
    /// A new volume for a volume number, or null.
    virtual BASE_VOLUME* newVolume(int32_t number) = 0;
    /// A new default volume, or null.
    virtual BASE_VOLUME* newVolume() = 0;
    /// A new, empty directory entry (reference count 0), or null.
    virtual BASE_DIR_ENTRY* newDirEntry() = 0;
    /// A new, empty extended attribute, or null.
    virtual BASE_EXT_ATTR* newExtAttr() = 0;

  protected:
    ~BaseFileSystem() = default;
};

/// Process-wide table of file systems by volume type (0 to 15).
class FileSystemRegistry {
  public:
    /// Stores the file system at the index and answers the index; throws std::out_of_range
    /// ("indexing FileSystems") for an index outside 0 to 15.
    static int32_t Register(int32_t index, BaseFileSystem* fileSystem);
    /// The file system at the index, or null for an empty slot or an index out of range.
    static BaseFileSystem* Lookup(int32_t index);
};

}  // namespace lumora
