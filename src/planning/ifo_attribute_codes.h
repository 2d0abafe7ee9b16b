// The numeric codes that the information files store for video and audio attributes, with the
// checks that refuse values a DVD cannot carry.
#pragma once

#include <cstdint>

namespace lumora {

/// The still-video format code: 1 for the 625-line standard (1), 0 for the 525-line standard
/// (2); any other standard fails with "Illegal Still Video format.".
int32_t StillFormatCode(int32_t videoStandard);

/// The still-video aspect code: 0 for aspect settings 1, 7 and 11, 3 for 2; setting 0 is
/// accepted as 0 only with asset compliance 1 or 2. Anything else fails with "Illegal Video
/// Still aspect ratio.".
int32_t StillAspectCode(int32_t aspect, int32_t assetCompliance);

/// The 0/1 setting itself; any other value fails with "Illegal Video Still aspect ratio.".
int32_t StillAspectCheck(int32_t setting);

/// The source picture resolution code: 0 for 720, 1 for 704, 2 for 352 wide at full height and
/// 3 for 352 at half height (480/240 lines for standard 2, 576/288 for standard 1). Any other
/// size gives 7 when acceptOther is not 0 and fails with "Illegal picture resolution."
/// otherwise; a standard other than 1 or 2 fails with "Illegal Video type.".
int32_t PictureResolutionCode(int32_t width, int32_t height, int32_t videoStandard,
                              int32_t acceptOther);

/// The code the linear PCM functions below give for a value without a code of its own.
inline constexpr int32_t kNoLpcmCode = 15;

/// The linear PCM sampling-rate code of a rate in Hz; 15 for a rate without a code.
int32_t LpcmSampleRateCode(uint32_t rate);

/// The linear PCM quantization code: 16 bits 0, 20 bits 1, 24 bits 2; 15 for any other depth.
int32_t LpcmQuantizationCode(uint16_t bitsPerSample);

}  // namespace lumora
