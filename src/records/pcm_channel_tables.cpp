// DVD-Audio channel assignment codes 0..20 as the DVD-Audio format defines them (channel group
// 1 holds the front pair or the mono channel, group 2 the rest), and the DVD-Video layouts
// with the same speaker orders for a single channel group.
#include "records/pcm_channel_tables.h"

namespace lumora {

namespace {
// Short aliases keep each table row on one line so its speaker order reads left to right.
constexpr std::uint8_t L = kSpeakerL, R = kSpeakerR, Lf = kSpeakerLf, Rf = kSpeakerRf,
                       Ls = kSpeakerLs, Rs = kSpeakerRs, C = kSpeakerC, E = kSpeakerLFE,
                       S = kSpeakerS, N = kNoSpeaker;
}  // namespace

// Indexed by the channel assignment code. Each row gives the channel counts of group 1 and group
// 2, then the speakers of group 1 followed by those of group 2, padded with N to six. Code 9, for
// example, is Lf and Rf in group 1 and C, Ls and Rs in group 2. The two counts of every row add up
// to at most six.
const std::array<AudioChannelAssignment, 21> kAudioChannelAssignments = {{
    {1, 0, {C, N, N, N, N, N}},      // 0
    {2, 0, {L, R, N, N, N, N}},      // 1
    {2, 1, {Lf, Rf, S, N, N, N}},    // 2
    {2, 2, {Lf, Rf, Ls, Rs, N, N}},  // 3
    {2, 1, {Lf, Rf, E, N, N, N}},    // 4
    {2, 2, {Lf, Rf, E, S, N, N}},    // 5
    {2, 3, {Lf, Rf, E, Ls, Rs, N}},  // 6
    {2, 1, {Lf, Rf, C, N, N, N}},    // 7
    {2, 2, {Lf, Rf, C, S, N, N}},    // 8
    {2, 3, {Lf, Rf, C, Ls, Rs, N}},  // 9
    {2, 2, {Lf, Rf, C, E, N, N}},    // 10
    {2, 3, {Lf, Rf, C, E, S, N}},    // 11
    {2, 4, {Lf, Rf, C, E, Ls, Rs}},  // 12
    {3, 1, {Lf, Rf, C, S, N, N}},    // 13
    {3, 2, {Lf, Rf, C, Ls, Rs, N}},  // 14
    {3, 1, {Lf, Rf, C, E, N, N}},    // 15
    {3, 2, {Lf, Rf, C, E, S, N}},    // 16
    {3, 3, {Lf, Rf, C, E, Ls, Rs}},  // 17
    {4, 1, {Lf, Rf, Ls, Rs, E, N}},  // 18
    {4, 1, {Lf, Rf, Ls, Rs, C, N}},  // 19
    {4, 2, {Lf, Rf, Ls, Rs, C, E}},  // 20
}};

// Rows 0 to 12 repeat the speaker orders of audio codes 0 to 12 with the two groups' counts added;
// rows 13 to 23 put L and R ahead of Lf and Rf. Several rows share a count, so
// SetVideoChannelCount(6) ends on row 21, the last of rows 12, 14, 16, 19 and 21.
const std::array<VideoChannelLayout, 24> kVideoChannelLayouts = {{
    {1, {C, N, N, N, N, N, N, N}},      // 0
    {2, {L, R, N, N, N, N, N, N}},      // 1
    {3, {Lf, Rf, S, N, N, N, N, N}},    // 2
    {4, {Lf, Rf, Ls, Rs, N, N, N, N}},  // 3
    {3, {Lf, Rf, E, N, N, N, N, N}},    // 4
    {4, {Lf, Rf, E, S, N, N, N, N}},    // 5
    {5, {Lf, Rf, E, Ls, Rs, N, N, N}},  // 6
    {3, {Lf, Rf, C, N, N, N, N, N}},    // 7
    {4, {Lf, Rf, C, S, N, N, N, N}},    // 8
    {5, {Lf, Rf, C, Ls, Rs, N, N, N}},  // 9
    {4, {Lf, Rf, C, E, N, N, N, N}},    // 10
    {5, {Lf, Rf, C, E, S, N, N, N}},    // 11
    {6, {Lf, Rf, C, E, Ls, Rs, N, N}},  // 12
    {5, {L, R, Lf, Rf, S, N, N, N}},    // 13
    {6, {L, R, Lf, Rf, Ls, Rs, N, N}},  // 14
    {5, {L, R, Lf, Rf, E, N, N, N}},    // 15
    {6, {L, R, Lf, Rf, E, S, N, N}},    // 16
    {7, {L, R, Lf, Rf, E, Ls, Rs, N}},  // 17
    {5, {L, R, Lf, Rf, C, N, N, N}},    // 18
    {6, {L, R, Lf, Rf, C, S, N, N}},    // 19
    {7, {L, R, Lf, Rf, C, Ls, Rs, N}},  // 20
    {6, {L, R, Lf, Rf, C, E, N, N}},    // 21
    {7, {L, R, Lf, Rf, C, E, S, N}},    // 22
    {8, {L, R, Lf, Rf, C, E, Ls, Rs}},  // 23
}};

}  // namespace lumora
