/*
 * Works out the sector size, first-layer sector count and image size of a built image and copies
 * them from the volume information into the image results. WriteImageResults first fills in a
 * missing image size, layer start and sector size on the volume, so the checks that follow read
 * stored values. A sector size other than 2048 or 2054 throws before any result is written.
 */
#include "schema/image_sizes.h"

#include <limits>
#include <stdexcept>
#include <string>

namespace lumora {
namespace {

// Kept under "volInfo" outside the schema: present only once an image size is known, so it has
// no default and is always stored.
const Int64EditorKey kImageSize{"imageSize", 0};

}  // namespace

uint32_t ImageSectorSize(bool sector_headers) {
    // 2054 bytes with sector headers, 2048 without.
    return sector_headers ? kHeaderSectorSize : kPlainSectorSize;
}

uint32_t CheckedSectorSize(uint32_t size) {
    if (size != kPlainSectorSize && size != kHeaderSectorSize) {
        throw std::runtime_error("Sector size " + std::to_string(size) +
                                 " is neither 2048 nor 2054");
    }
    return size;
}

uint32_t FirstLayerSectorCount(uint64_t layer1_start_byte, uint32_t sector_size) {
    // The size is checked before the division, so a bad size throws instead of dividing. Example:
    // layer-1 start 4096000 at 2048 gives 2000 sectors.
    const uint64_t count = layer1_start_byte / CheckedSectorSize(sector_size);
    if (count > std::numeric_limits<uint32_t>::max()) {
        throw std::out_of_range("Layer-1 start byte " + std::to_string(layer1_start_byte) +
                                " is beyond the first layer's 32-bit sector count");
    }
    return static_cast<uint32_t>(count);
}

bool VolumeHasSectorHeaders(const AuthorCore::VolumeInformationEditorBase& volume,
                            bool any_file_has_headers) {
    // An encryption status of 1 also requires headers, even when no file has them.
    return any_file_has_headers || volume.GetDiscEncryptionStatus() == 1;
}

void WriteImageResults(AuthorCore::VolumeInformationEditorBase& volume,
                       Image::ImageInfoEditorBase& info, uint64_t fallback_size,
                       bool any_file_has_headers) {
    AVTree* tree = volume.AsTree();
    // The fallback size is stored only when no size is stored yet; the layer start and the sector
    // size are reset together with it.
    if (kImageSize.FindChild(*tree) == nullptr) {
        kImageSize.ChangeWithUndo(*tree, fallback_size, volume.GetUndoAccessor().GetUndoStack());
        volume.SetLayer1StartByte(0);
        volume.SetSectorSize(ImageSectorSize(VolumeHasSectorHeaders(volume, any_file_has_headers)));
    }
    const uint32_t sector_size = CheckedSectorSize(volume.GetSectorSize());
    const uint32_t first_layer = FirstLayerSectorCount(volume.GetLayer1StartByte(), sector_size);
    info.SetTransferByteCount(kImageSize.Get(tree));
    info.SetSectorSize(sector_size);
    info.SetFirstLayerSectorCount(first_layer);
}

}  // namespace lumora
