// Channel counts and speaker orders of the linear PCM channel assignments.
#pragma once

#include <array>
#include <cstdint>

namespace lumora {

/// Speaker codes of a channel assignment; kNoSpeaker marks an unused position.
enum PCMSpeaker : std::uint8_t {
    kSpeakerL = 0,
    kSpeakerR = 1,
    kSpeakerLf = 2,
    kSpeakerRf = 3,
    kSpeakerLs = 4,
    kSpeakerRs = 5,
    kSpeakerC = 6,
    kSpeakerLFE = 7,
    kSpeakerS = 8,
    kNoSpeaker = 9,
};

/// One DVD-Audio channel assignment: the channels of both groups and the speaker order.
struct AudioChannelAssignment {
    std::uint8_t group1;
    std::uint8_t group2;
    std::array<std::uint8_t, 6> speakers;
};

/// One DVD-Video linear PCM layout: the channel count and the speaker order.
struct VideoChannelLayout {
    std::uint8_t channels;
    std::array<std::uint8_t, 8> speakers;
};

/// The 21 DVD-Audio channel assignments (codes 0 to 20 of the audio attributes).
extern const std::array<AudioChannelAssignment, 21> kAudioChannelAssignments;

/// The 24 DVD-Video layouts used with audio type 7.
extern const std::array<VideoChannelLayout, 24> kVideoChannelLayouts;

}  // namespace lumora
