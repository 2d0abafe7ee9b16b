// The coding mode of one linear PCM or MLP audio stream and the DVD limits it must meet.
#pragma once

#include <cstdint>
#include <ostream>

namespace lumora {

/// Audio stream kinds a coding mode describes.
enum PCMAudioType : std::int32_t {
    kAudioTypePCM = 7,      ///< DVD-Video linear PCM
    kAudioTypeAPCM48 = 8,   ///< DVD-Audio linear PCM, 48 kHz family
    kAudioTypeAPCM441 = 9,  ///< DVD-Audio linear PCM, 44.1 kHz family
    kAudioTypeMLP48 = 10,   ///< MLP, 48 kHz family
    kAudioTypeMLP441 = 11,  ///< MLP, 44.1 kHz family
};

/// Answers of PCMCodingMode::Validate.
enum PCMModeError : int {
    kPCMModeValid = 0,
    kPCMModeBitRate = 1,
    kPCMModeChannels = 2,
    kPCMModeSamplingRate = 3,
    kPCMModeBits = 4,
    kPCMModeAssignment = 5,
    kPCMModeAudioType = 6,
};

/// Two channel groups (channels, bits per sample, sampling rate), the channel assignment and
/// the audio type of one stream; group numbers are 1 and 2.
class PCMCodingMode {
  public:
    PCMCodingMode() = default;

    /// Equal in type and group 1; group 2 and the assignment count only when group 2 is used.
    bool operator==(const PCMCodingMode& other) const;

    std::uint16_t Channels(int group = 1) const { return Group(group).channels; }
    void SetChannels(std::uint16_t count, int group = 1) { Group(group).channels = count; }
    std::uint16_t BitsPerSample(int group = 1) const { return Group(group).bits; }
    void SetBitsPerSample(std::uint16_t bits, int group = 1) { Group(group).bits = bits; }
    std::uint32_t SamplingRate(int group = 1) const { return Group(group).rate; }
    /// Stores one of the six DVD rates and moves the type to that rate's family; a bad rate or
    /// group number changes nothing.
    void SetSamplingRate(std::uint32_t rate, int group = 1);
    /// Stores the DVD rate nearest to value (rounding at the midpoints between rates).
    void SetNearestSamplingRate(double value, int group = 1);

    std::uint8_t ChannelAssignment() const { return mAssignment; }
    std::int32_t AudioType() const { return mAudioType; }
    /// Sets the type; DVD-Video linear PCM has no second group.
    void SetAudioType(std::int32_t type);
    /// Takes a DVD-Audio assignment (0..20) with its channel counts and the DVD-Audio type of
    /// group 1's rate family; a bad index or rate changes nothing.
    void SetChannelAssignment(unsigned index);
    /// Takes a DVD-Video layout (0..23) with its channel count as type 7.
    void SetVideoChannelAssignment(unsigned index);
    /// Makes the mode DVD-Video linear PCM of count channels with the last layout of that count.
    void SetVideoChannelCount(std::uint16_t count);
    /// The speaker code at a position of the assignment, or kNoSpeaker (9).
    int SpeakerAt(int position) const;

    std::uint32_t TotalChannels() const { return mGroups[0].channels + mGroups[1].channels; }
    /// 2 for DVD-Audio types with a used second group, else 1.
    int GroupCount() const;
    /// Bits per second of both groups.
    std::uint32_t BitRate() const;
    /// Bytes of one audio frame; throws when no group has a known rate.
    std::uint32_t FrameBytes() const;
    /// The frame period in units of 1/1323000000 s, 0 for an unknown type.
    std::uint64_t FramePeriod() const;
    /// kPCMModeValid or the first DVD limit the mode breaks.
    int Validate() const;
    /// Throws std::runtime_error with the message of Validate's answer when it is not 0.
    void ThrowIfInvalid() const;

  private:
    struct ChannelGroup {
        std::uint16_t channels = 0;
        std::uint16_t bits = 16;
        std::uint32_t rate = 48000;
    };

    ChannelGroup& Group(int group);
    const ChannelGroup& Group(int group) const;
    int ValidateAudioRates() const;

    ChannelGroup mGroups[2];
    std::uint8_t mAssignment = 1;
    std::int32_t mAudioType = kAudioTypePCM;
};

/// The 2-bit quantization code of linear PCM in the audio attributes (0 16, 1 20, 2 24 bits);
/// throws std::runtime_error "Illegal PCM bit resolution." for any other depth.
std::uint32_t PCMQuantizationCode(std::uint16_t bits);

/// The message of a Validate answer 1..6.
const char* PCMModeErrorMessage(int code);

/// Writes group 1 as channels/bits/rate and, with two groups, "+" and group 2 alike.
std::ostream& PCMCodingModeToStream(std::ostream& out, const PCMCodingMode& mode);

}  // namespace lumora
