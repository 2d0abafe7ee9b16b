#pragma once

#include <cstdint>
#include <iosfwd>

#include "files/model/base_common.h"

namespace lumora {

class AVTree;
class BASE_DIR_ENTRY;

/// Abstract base of every volume: kind, name, features, capacity and root folder of a medium.
class BASE_VOLUME : public BASE_COMMON {
  public:
    BASE_VOLUME(int32_t volumeType, uint32_t rootDirId, uint32_t rootParentId);
    ~BASE_VOLUME() override;

    int32_t checkValid() override { return 0; }

    /// Sets the owning user of new files; not implemented here.
    virtual int32_t setUserID(int32_t user);
    /// Sets the owning group of new files; not implemented here.
    virtual int32_t setGroupID(int32_t group);
    /// The volume's feature word (volume_feature bits).
    virtual uint32_t getVolumeFeatures() = 0;
    /// Whether bit `bit` of the volume's state word is set.
    virtual bool checkAttrib(int32_t bit) = 0;
    /// The volume's reference number.
    virtual int32_t getVolRefNum(int16_t& number) = 0;
    /// Reads the volume's figures again.
    virtual int32_t refresh() = 0;
    /// Makes the volume available.
    virtual int32_t mount() = 0;
    /// Drops cached data of the volume; not implemented here.
    virtual int32_t purge();
    /// Takes the volume out of use.
    virtual int32_t unmount() = 0;
    /// Whether the volume is mounted.
    virtual int32_t isMounted(int32_t& mounted);
    /// The volume's name, at most size characters including the terminator.
    virtual int32_t getName(char* buffer, int32_t size) = 0;
    /// The volume's name as 16-bit text, zero-filled to size units.
    virtual int32_t getNameW(char16_t* buffer, int32_t size);
    /// Sets access to the volume; not implemented here.
    virtual int32_t setAccess(int32_t access);
    /// 1 when the volume lives on another machine.
    virtual int32_t isRemote(int32_t& remote) = 0;
    /// Sector size, total sectors, sectors free to the caller and a reserved word (0).
    virtual int32_t getCapacity(uint64_t& sectorSize, uint64_t& totalSectors, uint64_t& freeSectors,
                                uint64_t& reserved) = 0;
    /// The SCSI id of the volume's device; not implemented here (the id reads -1).
    virtual int32_t getSCSIid(int32_t& id);
    /// Remote-procedure information; not implemented here.
    virtual int32_t getRPCInfo(void*& info, int32_t& port);
    /// Fills the entry with the volume's root folder.
    virtual int32_t getRootDirEntry(BASE_DIR_ENTRY* entry) = 0;
    /// Fills the entry for a directory ID; not implemented here.
    virtual int32_t getDirEntry(uint32_t dirId, BASE_DIR_ENTRY* entry);
    /// Fills the entry for a unique file identifier; not implemented here.
    virtual int32_t lookupUFID(const uint8_t* ufid, BASE_DIR_ENTRY* entry);
    /// Allocates blocks on the volume; not implemented here.
    virtual int32_t allocateBlocks(int64_t first, int64_t count, int64_t& allocated);
    /// Sector figures of the device; not implemented here.
    virtual int32_t getSectorInfo(int64_t& first, int64_t& second);
    /// Sector tags of the device; not implemented here.
    virtual int32_t getSectorTags(int32_t& first, int32_t& second, uint8_t& third, uint8_t& fourth);
    /// Sets sector figures of the device; not implemented here.
    virtual int32_t setSectorInfo(int64_t a, int64_t b, int64_t c, int64_t d);
    /// Performance figures of the volume; not implemented here.
    virtual int32_t getVolumePreformance(int64_t& rate, int64_t& latency);
    /// Writes the record that lets a stored reference find the volume again.
    virtual int32_t getVolumeMountInfo(AVTree* record);
    /// Writes the volume's state to the stream.
    virtual int32_t dump(std::ostream& out, int32_t indent, bool recursive);

    /// The volume type (volume_type).
    int32_t volumeType() const { return volumeType_; }

  protected:
    const char* typeName() const override;
    /// Writes the base lines of a dump to the stream.
    int32_t dumpBase(std::ostream& out, int32_t indent);

    bool autoUpdate = true;
    int32_t mounted = 0;
    uint32_t root_dirid;
    uint32_t root_parid;

  private:
    int32_t volumeType_;
};

}  // namespace lumora
