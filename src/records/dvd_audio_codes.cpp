/*
 * Maps DVD-Audio sample sizes and sampling rates to their codes and back, using two small constant
 * tables. The forward lookups reject any value missing from the table through ThrowError. The
 * reverse lookups answer 0 for a code that names nothing.
 */
#include "records/dvd_audio_codes.h"

#include <array>
#include <string>

#include "runtime/errors.h"

namespace lumora {
namespace {

struct RateCode {
    std::uint32_t rate;
    std::uint32_t code;
};

// DVD-Audio sampling-frequency codes: the 48 kHz family from 0, the 44.1 kHz family from 8.
constexpr std::array<RateCode, 6> kRateCodes{{
    {48000, 0},
    {96000, 1},
    {192000, 2},
    {44100, 8},
    {88200, 9},
    {176400, 10},
}};

// Quantization codes 0, 1 and 2 name 16, 20 and 24 bits per sample.
constexpr std::array<std::uint16_t, 3> kBitsOfCode{16, 20, 24};

}  // namespace

std::uint32_t DvdAudioQuantizationCode(std::uint16_t bits) {
    // The code is the value's index in kBitsOfCode, so 20 bits gives 1.
    for (std::uint32_t code = 0; code < kBitsOfCode.size(); ++code)
        if (kBitsOfCode[code] == bits) return code;
    ThrowError("Illegal DVD-Audio bit resolution: " + std::to_string(bits) +
               " bits (16, 20 or 24 allowed).");
}

std::uint16_t DvdAudioBitsOfCode(std::uint32_t code) {
    // Code 3 and above, including kDvdAudioNoGroup's 15, gives 0.
    return code < kBitsOfCode.size() ? kBitsOfCode[code] : 0;
}

std::uint32_t DvdAudioRateCode(std::uint32_t rate) {
    for (const RateCode& entry : kRateCodes)
        if (entry.rate == rate) return entry.code;
    ThrowError("Illegal DVD-Audio sampling rate: " + std::to_string(rate) + " Hz.");
}

std::uint32_t DvdAudioRateOfCode(std::uint32_t code) {
    // Codes other than 0 to 2 and 8 to 10 give 0; kDvdAudioNoGroup's 15 is one of these.
    for (const RateCode& entry : kRateCodes)
        if (entry.code == code) return entry.rate;
    return 0;
}

}  // namespace lumora
