// Fills a fresh image script from the authoring script: volume names, Joliet and UDF choice,
// mastering and layer options, the ROM data folder, the protection records of the DVD files and
// provisional image results.
#pragma once

#include <cstdint>

#include "accessors/lumora_accessor.h"
#include "schema/image_editors.h"

namespace lumora::imaging {

/// Fills the image script from the script the accessor reads (nothing without a tree). Raises
/// 'DVer' -1 when every region is excluded, -27320 when "dvdROMpath" names no existing folder,
/// -27207 for a "sectorSize" other than 2048 or 2054, and the tree's not-found error for a
/// missing required "volInfo" key. A script without "imageSize" receives the fallback size,
/// start byte 0 and the sector size of its headers.
void ImageScriptFromAuthoringScript(Image::ImageScript& image, CLumoraAccessor script,
                                    uint64_t fallback_image_size);

}  // namespace lumora::imaging
