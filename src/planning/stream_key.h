// Stream keys {kind, index}: the names of the streams of a program stream and their one order.
#pragma once

#include <cstdint>
#include <ostream>

#include "planning/au_list.h"

namespace lumora {

/// The key of a program stream's access-unit lists, pack lists and stream muxers.
struct StreamKey {
    PlanStreamType kind = AUList::StreamType::kNone;
    /// The stream's number within its kind (audio 0-7, subpicture 0-31, 0 for the single ones).
    uint32_t index = 0;
};

/// Writes the kind's name ("NONE" to "Program End"); a code outside 0 to 17 writes nothing.
std::ostream& WriteStreamType(std::ostream& stream, PlanStreamType kind);
/// Writes the kind's name, then "#" and the index for HLI, Audio, AC3, MPA, PCM, DTS, SPU, RTI.
std::ostream& WriteStreamKey(std::ostream& stream, const StreamKey& key);

/// True for MLP48 and MLP441.
bool IsMLPStreamType(PlanStreamType kind);
/// True for A_PCM48 and A_PCM441.
bool IsAPCMStreamType(PlanStreamType kind);
/// True for the audio kinds (4 to 12) and RTI, and for codes outside the table.
bool IsAudioOrRTIStreamType(PlanStreamType kind);
/// True for the specific audio codings 5 to 12.
bool IsSpecificAudioStreamType(PlanStreamType kind);
/// The generic Audio kind for the specific codings 5 to 12; any other kind unchanged.
PlanStreamType FoldAudioStreamType(PlanStreamType kind);
/// -1, 0 or 1, comparing a specific audio coding with any other kind as the generic Audio kind:
/// Audio equals every coding, two codings compare by code. Not an order for containers.
int CompareStreamTypes(PlanStreamType a, PlanStreamType b);

/// The one order of stream keys: by exact kind code, then by index (NAV, HLI, Video, the audio
/// codings, SPU, RTI, VBI, DIVX, Program End). A strict weak ordering, for every map of keys.
struct StreamKeyLess {
    bool operator()(const StreamKey& x, const StreamKey& y) const;
};
/// Exact equality of kind and index (the equivalence of StreamKeyLess).
bool StreamKeyEqual(const StreamKey& x, const StreamKey& y);
/// Exact inequality.
bool StreamKeyNotEqual(const StreamKey& x, const StreamKey& y);
/// x before or equal to y under StreamKeyLess.
bool StreamKeyLessOrEqual(const StreamKey& x, const StreamKey& y);
/// x after y under StreamKeyLess.
bool StreamKeyGreater(const StreamKey& x, const StreamKey& y);
/// x not before y under StreamKeyLess.
bool StreamKeyGreaterOrEqual(const StreamKey& x, const StreamKey& y);
/// The key asked for names the stream: equal keys, or a generic Audio key against a specific
/// coding of the same index. This is the match a look-up by generic kind performs.
bool StreamKeyMatches(const StreamKey& wanted, const StreamKey& stored);

inline bool operator==(const StreamKey& x, const StreamKey& y) {
    return StreamKeyEqual(x, y);
}
inline bool operator<(const StreamKey& x, const StreamKey& y) {
    return StreamKeyLess{}(x, y);
}

}  // namespace lumora
