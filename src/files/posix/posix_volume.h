#pragma once

#include <cstdint>

#include "files/model/base_volume.h"

namespace lumora {

/// The local server's volume: the host's whole file tree, named "/".
class PosixVolume : public BASE_VOLUME {
  public:
    /// The volume's name and the root of its paths.
    static constexpr const char* kRootPath = "/";
    /// The feature word: large files, ownership, copies keep dates, no segments, aliases (symbolic
    /// links), Unicode names.
    static constexpr uint32_t kFeatures = 0x71009;

    /// Makes the volume and reads the host's figures (failures leave it unmounted).
    explicit PosixVolume(char reference);

    uint32_t getVolumeFeatures() override { return features_; }
    bool checkAttrib(int32_t bit) override;
    int32_t getVolRefNum(int16_t& number) override;
    int32_t refresh() override;
    int32_t mount() override { return 0; }
    int32_t unmount() override { return 0; }
    int32_t getName(char* buffer, int32_t size) override;
    int32_t isRemote(int32_t& remote) override;
    int32_t getCapacity(uint64_t& sectorSize, uint64_t& totalSectors, uint64_t& freeSectors,
                        uint64_t& reserved) override;
    int32_t getRootDirEntry(BASE_DIR_ENTRY* entry) override;
    /// Marks the record as one of this host ("OperatingSystem").
    int32_t getVolumeMountInfo(AVTree* record) override;
    int32_t dump(std::ostream& out, int32_t indent, bool recursive) override;

    /// Reads the host's figures for the volume.
    int32_t init(char reference);

  private:
    uint32_t fVolAttrib = 0;
    char fVRefNum = 0;
    uint32_t features_ = kFeatures;
};

}  // namespace lumora
