// Sector sizes of a disc image and the fill's last step, which copies the volume's sizes from
// the authoring script into the image script's results.
#pragma once

#include <cstdint>

#include "schema/generated/image_script_bases.h"
#include "schema/generated/volume_bases.h"

namespace lumora {

inline constexpr uint32_t kPlainSectorSize = 2048;
/// 2048 bytes of data and a 6-byte sector header.
inline constexpr uint32_t kHeaderSectorSize = 2054;

/// 2054 when the image's sectors carry headers, else 2048.
uint32_t ImageSectorSize(bool sector_headers);
/// The size when it is 2048 or 2054; any other size raises std::runtime_error naming it.
uint32_t CheckedSectorSize(uint32_t size);
/// The sectors before the second layer: the start byte divided by the sector size (checked);
/// a count beyond 32 bits raises std::out_of_range.
uint32_t FirstLayerSectorCount(uint64_t layer1_start_byte, uint32_t sector_size);
/// Whether the volume's sectors carry headers: an encrypted disc ("discEncryptionStatus" 1)
/// or, as the caller says, any file of the image.
bool VolumeHasSectorHeaders(const AuthorCore::VolumeInformationEditorBase& volume,
                            bool any_file_has_headers);

/// The fill's last step. When "volInfo" holds no "imageSize", the fallback size becomes the
/// image size, the layer-1 start byte 0 and the sector size that of the volume's headers; then
/// the image info gets "transfer_byte_count", "sector_size" and "first_layer_sector_count".
void WriteImageResults(AuthorCore::VolumeInformationEditorBase& volume,
                       Image::ImageInfoEditorBase& info, uint64_t fallback_size,
                       bool any_file_has_headers);

}  // namespace lumora
