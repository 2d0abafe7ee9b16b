// Bitmap files as the host reads them for LM_NewBitmap.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lumora::host {

/// The bitmap of a ".bmp" file in the form LM_NewBitmap takes: the info header, the palette and
/// the rows in one block (the 14-byte file header dropped, a gap before the rows closed). An
/// empty block and the reason when the file is not such a bitmap or is cut short.
std::vector<uint8_t> ReadPackedBitmap(const std::string& path, std::string& why);

}  // namespace lumora::host
