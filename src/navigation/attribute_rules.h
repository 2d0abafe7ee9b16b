// The rules the menu and title attribute fillers share.
#pragma once

#include <cstdint>

namespace lumora {

class AudioAttributes;
class BSPAtom;

namespace attribute_rules {

/// The picture is 16:9 only when the planned aspect code is 2; every other code is 4:3.
constexpr int32_t kWideAspect = 2;
/// The aspect ratio field of a 16:9 picture; a 4:3 one stores 0.
constexpr uint32_t kWideAspectRatio = 3;
/// The display mode field of a 4:3 picture.
constexpr uint32_t kNarrowDisplayMode = 3;
/// The coding mode field of linear PCM audio.
constexpr uint32_t kLinearPCMCoding = 4;

/// Sets the coding mode field from the planned coding type (linear PCM 4, AC-3 0, MPEG 2,
/// DTS 6); an unset type leaves the field.
void SetAudioCodingMode(BSPAtom& codingMode, const AudioAttributes& audio);
/// The quantization/DRC code of the coding mode: 3 for AC-3 and DTS, 0 for MPEG, the depth code
/// for linear PCM (a depth other than 16, 20 or 24 bits is refused naming where), else 3.
uint32_t AudioQuantization(uint32_t codingMode, const AudioAttributes& audio, const char* where);
/// Sets the channel field to the channel count - 1, refusing more than 8 channels.
void SetAudioChannels(BSPAtom& channels, const AudioAttributes& audio, const char* where);

}  // namespace attribute_rules
}  // namespace lumora
