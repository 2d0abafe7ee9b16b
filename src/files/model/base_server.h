#pragma once

#include <cstdint>
#include <iosfwd>

#include "files/model/base_common.h"

namespace lumora {

class AVTree;
class BASE_DIR_ENTRY;
class BASE_FILE_CHANNEL;
class BASE_VOLUME;

/// Abstract base of every server: the root of name resolution that holds a machine's volumes.
class BASE_SERVER : public BASE_COMMON {
  public:
    explicit BASE_SERVER(int32_t serverType);
    ~BASE_SERVER() override;

    int32_t checkValid() override { return 0; }

    /// The server type (server_type).
    virtual int32_t getServerType();
    /// Stores a volume in the server's volume table at the index.
    virtual int32_t setVolume(int32_t index, BASE_VOLUME* volume);
    /// Connects the server; not implemented here.
    virtual int32_t init();
    /// Releases every volume of the server's table.
    virtual int32_t releaseVolumes();
    /// The server's address; the local server answers an empty one.
    virtual int32_t getAddr(intptr_t kind, intptr_t& address);
    /// Logs in to the server; the local server answers 0.
    virtual int32_t login(const char* user, const char* password);
    /// Logs out of the server; the local server answers 0.
    virtual int32_t logout();
    /// Changes a user's password; not implemented here.
    virtual int32_t setPassword(const char* user, const char* oldPassword, const char* newPassword);
    /// The ID of a named user; not implemented here.
    virtual int32_t getUserID(const char* name, int32_t& id);
    /// The ID of a named group; not implemented here.
    virtual int32_t getGroupID(const char* name, int32_t& id);
    /// The name of a user; not implemented here.
    virtual int32_t getUserName(int32_t id, char* buffer, int32_t size);
    /// The name of a group; not implemented here.
    virtual int32_t getGroupName(int32_t id, char* buffer, int32_t size);
    /// The number of volumes, rescanning first when asked or when none is known.
    virtual int32_t getNumberOfVolumes(int32_t& count, bool refresh);
    /// The volume table, rescanning first when asked or when none is known.
    virtual int32_t getVolumes(int32_t& count, BASE_VOLUME* const*& volumes, bool refresh);
    /// Finds a volume by number; not implemented here.
    virtual int32_t lookupVolume(BASE_VOLUME*& volume, int32_t number, bool refresh);
    /// Finds the volume that holds a path; -16049 when none does.
    virtual int32_t lookupVolumeOfPath(BASE_VOLUME*& volume, const char* path, bool refresh,
                                       bool caseSensitive);
    /// The volume that holds the system.
    virtual int32_t getSystemVolume(BASE_VOLUME*& volume);
    /// A new entry for a full path (reference count 0), stored in entry.
    virtual int32_t lookup(const char* path, BASE_DIR_ENTRY*& entry, int32_t flags);
    /// Finds an open channel; not implemented here.
    virtual int32_t lookupFileChannel(const char* path, BASE_FILE_CHANNEL*& channel, int32_t flags,
                                      int32_t mode);
    /// Whether the server is off line; the local server answers 0.
    virtual int32_t isOffLine(int32_t& offLine);
    /// The server's name; the local server answers an empty one.
    virtual int32_t getServerName(char* buffer, int32_t size);
    /// Mounts a volume described by a stored record.
    virtual int32_t mountVolume(BASE_VOLUME*& volume, AVTree* description, int32_t flags);
    /// A new entry for a stored location record.
    virtual int32_t getDirectoryEntry(BASE_DIR_ENTRY*& entry, AVTree* record);
    /// Writes the server's state to the stream.
    virtual int32_t dump(std::ostream& out, int32_t indent, bool recursive);
    /// Resolves a stored alias; not implemented here.
    virtual int32_t resolveAlias(BASE_DIR_ENTRY*& entry, AVTree* alias, int32_t flags);
    /// Rebuilds the volume table.
    virtual int32_t rescanVolumes();
    /// Makes the path the process's working folder.
    virtual int32_t setWorkingDir(const char* path);

  protected:
    const char* typeName() const override;

  private:
    int32_t serverType_;
};

}  // namespace lumora
