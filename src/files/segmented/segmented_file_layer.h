#pragma once

#include <cstdint>

#include "files/segmented/segment_layer.h"

namespace lumora {

/// The segment layer that shows a row of segment files as one file. It acts only on volumes
/// that ask for segments; the host's volume does not, so there every file stays one file.
class SegmentedFileLayer : public SegmentLayer {
  public:
    /// anyVolume makes the layer act on every volume, also one that asks for no segments (for
    /// reading split files copied onto the host).
    explicit SegmentedFileLayer(bool anyVolume = false) : anyVolume_(anyVolume) {}

    int32_t isSegmented(BASE_DIR_ENTRY* entry, bool& segmented) override;
    int32_t isSegmentPart(BASE_DIR_ENTRY* entry, bool& part) override;
    int64_t getMaxSegmentSize(BASE_DIR_ENTRY* entry) override;
    int32_t getLogicalSize(BASE_DIR_ENTRY* entry, uint64_t& size) override;
    int32_t setLogicalSize(BASE_DIR_ENTRY* entry, uint64_t size) override;
    int32_t move(BASE_DIR_ENTRY* entry, BASE_DIR_ENTRY* newParent, const char* newName,
                 int32_t flags) override;
    int32_t remove(BASE_DIR_ENTRY* entry) override;
    int32_t open(BASE_DIR_ENTRY* entry, uint32_t permission, BASE_FILE_CHANNEL*& channel,
                 uint32_t* granted) override;

  private:
    bool anyVolume_;
};

}  // namespace lumora
