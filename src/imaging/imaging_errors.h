// Codes and texts of the errors the image layout and writer raise (domain 'DVer').
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lumora::imaging {

inline constexpr int32_t kUserCancel = -19012;
inline constexpr int32_t kInternalSoftwareError = -19024;
inline constexpr int32_t kNoFilesInImage = -27301;
inline constexpr int32_t kUnexpectedFiles = -27303;
inline constexpr int32_t kInvalidStream = -27312;
inline constexpr int32_t kFitsSingleLayer = -27313;
inline constexpr int32_t kLayerBreakNotSet = -27317;
inline constexpr int32_t kRomFolderMissing = -27320;
/// The descriptor writer's answer for a descriptor longer than a sector ("Bad sector size").
inline constexpr int32_t kBadSectorSize = -16025;

/// The built-in text of one of the codes above.
std::string_view ImagingErrorText(int32_t code);

/// Throws the 'DVer' error of the code with its built-in text, followed by ": " and the detail
/// when one is given.
[[noreturn]] void ThrowImagingError(int32_t code, std::string_view detail = {});

}  // namespace lumora::imaging
