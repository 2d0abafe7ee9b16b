// The codes that the DVD-Audio records use for coding modes, sample sizes and sampling rates.
#pragma once

#include <cstdint>

namespace lumora {

/// Audio coding modes of the DVD-Audio attribute records and program chain categories.
enum DvdAudioCoding : std::uint32_t {
    kDvdAudioLinearPCM = 0,
    kDvdAudioMLP = 1,
    kDvdAudioAC3 = 2,
    kDvdAudioMPEG = 3,
    kDvdAudioDTS = 5,
};

/// The quantization and sampling-frequency code of a channel group that is not there.
inline constexpr std::uint32_t kDvdAudioNoGroup = 15;

/// The quantization code of a sample size (16, 20 or 24 bits); throws for any other size.
std::uint32_t DvdAudioQuantizationCode(std::uint16_t bits);
/// The sample size of a quantization code, 0 for a code that names none.
std::uint16_t DvdAudioBitsOfCode(std::uint32_t code);

/// The sampling-frequency code of one of the six DVD-Audio rates; throws for any other rate.
std::uint32_t DvdAudioRateCode(std::uint32_t rate);
/// The rate in Hz of a sampling-frequency code, 0 for a code that names none.
std::uint32_t DvdAudioRateOfCode(std::uint32_t code);

}  // namespace lumora
