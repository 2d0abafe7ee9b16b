#pragma once

#include <cstdint>

#include "files/model/base_dir_entry.h"
#include "files/model/base_ext_attr.h"
#include "files/model/base_file_channel.h"
#include "files/model/base_volume.h"
#include "files/model/counted_ref.h"

namespace lumora {

// A volume of a disc image read through an open file channel, which it holds a reference
// to. Reading the image's file system is not provided: every query of the medium answers
// "not implemented".
class DiscImageVolume : public BASE_VOLUME {
  public:
    DiscImageVolume(int32_t volumeType, BASE_FILE_CHANNEL* image);

    uint32_t getVolumeFeatures() override { return 0; }
    bool checkAttrib(int32_t) override { return false; }
    int32_t getVolRefNum(int16_t& number) override;
    int32_t refresh() override;
    int32_t mount() override;
    int32_t unmount() override;
    int32_t getName(char* buffer, int32_t size) override;
    int32_t isRemote(int32_t& remote) override;
    int32_t getCapacity(uint64_t& sectorSize, uint64_t& totalSectors, uint64_t& freeSectors,
                        uint64_t& reserved) override;
    int32_t getRootDirEntry(BASE_DIR_ENTRY* entry) override;

    // The channel of the disc image (no reference added).
    BASE_FILE_CHANNEL* imageChannel() const { return image_.get(); }

  private:
    CountedRef<BASE_FILE_CHANNEL> image_;
};

// A volume of an ISO 9660 image.
class ISO9660_VOLUME : public DiscImageVolume {
  public:
    ISO9660_VOLUME(int32_t volumeType, BASE_FILE_CHANNEL* image)
        : DiscImageVolume(volumeType, image) {}
};

// A volume of an ISO 9660 image read through its Joliet descriptor (volume type 15).
class JOLIET_VOLUME : public ISO9660_VOLUME {
  public:
    explicit JOLIET_VOLUME(BASE_FILE_CHANNEL* image);
};

// A volume of a UDF image (volume type 10).
class UDF_VOLUME : public DiscImageVolume {
  public:
    explicit UDF_VOLUME(BASE_FILE_CHANNEL* image);
};

// A volume of a DVD bridge image (volume type 6).
class DVD_VOLUME : public DiscImageVolume {
  public:
    explicit DVD_VOLUME(BASE_FILE_CHANNEL* image);
};

// An entry of an ISO 9660 image; the base behaviour of every entry.
class ISO9660_DIR_ENTRY : public BASE_DIR_ENTRY {
  public:
    explicit ISO9660_DIR_ENTRY(int32_t volumeType) : BASE_DIR_ENTRY(volumeType) {}
};

// An entry of a Joliet image (volume type 15).
class JOLIET_DIR_ENTRY : public ISO9660_DIR_ENTRY {
  public:
    JOLIET_DIR_ENTRY();
};

// An entry of a UDF image (volume type 10).
class UDF_DIR_ENTRY : public BASE_DIR_ENTRY {
  public:
    UDF_DIR_ENTRY();
};

// An entry of a DVD bridge image (volume type 6).
class DVD_DIR_ENTRY : public BASE_DIR_ENTRY {
  public:
    DVD_DIR_ENTRY();
};

// An extended attribute of a UDF entry (volume type 10).
class UDF_EXT_ATTR : public BASE_EXT_ATTR {
  public:
    UDF_EXT_ATTR();
};

}  // namespace lumora
