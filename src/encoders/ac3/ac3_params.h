// The parameters of an AC-3 encode: the frame parameter block and compression profiles.
#pragma once

#include <array>
#include <cstdint>

namespace lumora::ac3 {

/// A compression profile of the dynamic range control: smoothing coefficients and a static
/// curve of up to 16 (level, gain) points with decreasing levels, the last used at level 0.
struct AC3CompressionProfile {
    double attack_large = 0;   ///< attack coefficient for a large level drop
    double attack_small = 0;   ///< attack coefficient for a small level drop
    double attack_limit = 0;   ///< drop below which a drop counts as small
    double release_large = 0;  ///< release coefficient for a large rise
    double release_small = 0;  ///< release coefficient for a small rise
    double release_limit = 0;  ///< rise below which a rise counts as small
    double release_loud = 0;   ///< release coefficient above loud_level
    double loud_level = 1.0;
    int32_t hold_blocks = 0;  ///< hold count in blocks after an attack
    std::array<std::array<double, 2>, 16> curve{};
    int points = 0;  ///< points of the curve in use
};

/// The encode-frame parameter block.
struct AC3EncodeParams {
    uint32_t marker = 18;
    std::array<const double*, 6> channel{};  ///< start of each encoder channel L C R Ls Rs LFE
    std::array<int, 6> stride{};
    std::array<int, 6> offset{};
    uint16_t mode = 0;        ///< acmod 0-2, lfeon 3, reserved 4-5, profile 9-11, fscod 12-13
    uint16_t frame_size = 0;  ///< frmsizecod in bits 8-13; bits 0-7 reserved
    uint16_t options = 0;  ///< bits 9 DC high-pass, 10 LFE low-pass, 11 bandwidth low-pass, 14 RF
    std::array<uint16_t, 6> bsi{};  ///< the packed bit-stream information words
    const AC3CompressionProfile* profile = nullptr;
    uint16_t aux_bits = 0;
    std::array<uint32_t, 3> pass_through{};
};

/// What an encoded frame returns besides its words.
struct AC3FrameResult {
    uint16_t record_length = 13;
    int words = 0;  ///< frame length in 16-bit words, 0 when the frame failed
    std::array<uint32_t, 3> pass_through{};
    uint16_t coupling_used = 0;  ///< enable bit 8, start bits 4-7, bandwidth code - 3 bits 0-3
    std::array<int16_t, 6> peaks{};
    uint16_t lowest_levels = 0;
    uint16_t dynrng_code = 0;
    uint16_t compr_code = 0;
    int16_t snr_average = 0;
};

/// The channel buffers that the de-emphasis and phase-shift commands work on in place.
struct AC3ChannelParams {
    std::array<double*, 6> channel{};  ///< start of each encoder channel L C R Ls Rs LFE
    std::array<int, 6> stride{};
    std::array<int, 6> offset{};  ///< elements from the start to the first sample of the call
    uint16_t mode = 0;  ///< acmod 0-2, lfeon 3, phase shift 4, surround attenuation 5, fscod 12-13
    int samples = 0;    ///< samples per channel; the phase shift takes runs of 768
};

/// Mode-word bits of the phase-shift command.
inline constexpr uint16_t kModePhaseShift = 0x10;
inline constexpr uint16_t kModeSurroundAttenuation = 0x20;

/// Encoder channels (bit k for channel k of L C R Ls Rs LFE) present in a coding mode.
constexpr uint8_t EncoderChannelMask(int acmod, bool lfeon) {
    constexpr uint8_t kModeChannels[8] = {0x05, 0x02, 0x05, 0x07, 0x0d, 0x0f, 0x1d, 0x1f};
    return static_cast<uint8_t>(kModeChannels[acmod & 7] | (lfeon ? 0x20 : 0));
}

/// Option bits of the parameter block.
inline constexpr uint16_t kOptionHighPass = 1u << 9;
inline constexpr uint16_t kOptionLfeLowPass = 1u << 10;
inline constexpr uint16_t kOptionBandwidthLowPass = 1u << 11;
inline constexpr uint16_t kOptionRfMode = 1u << 14;

/// Version word of the core.
inline constexpr uint16_t kCoreVersion = 0x0603;

}  // namespace lumora::ac3
