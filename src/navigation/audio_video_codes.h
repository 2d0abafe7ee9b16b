// Codes of the video attributes that the audio zone's records store for its stills and menus.
#pragma once

#include <cstdint>

namespace lumora {

/// The 2-bit video system code: 525 lines (2) gives 0, 625 lines (1) gives 1; another system
/// raises "Illegal Still Video format.".
uint32_t AudioZoneVideoSystemCode(int32_t system);

/// The 2-bit aspect code: 4:3 (aspect values 1, 7 and 11) gives 0, 16:9 (2) gives 3; another
/// value raises "Illegal Video Still aspect ratio.".
uint32_t AudioZoneAspectCode(int32_t aspect);

/// The 2-bit compression value, which must be 0 or 1 (else "Illegal Video Still aspect ratio.").
uint32_t AudioZoneCompressionCode(int32_t compression);

/// The 3-bit resolution code: 720, 704 and 352 at full height give 0, 1 and 2, 352 at half
/// height 3 (480/240 lines for 525-line video, 576/288 for 625). Another size raises "Illegal
/// picture resolution."; a system other than 1 or 2 raises "Illegal Video type.".
uint32_t AudioZoneResolutionCode(uint32_t width, uint32_t height, int32_t system);

}  // namespace lumora
