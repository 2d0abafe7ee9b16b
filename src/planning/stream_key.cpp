/*
 * Names, classifies and orders plan stream kinds and {kind, index} keys. Names come from a table
 * read at each kind's integer code, so the table's order must follow the codes. There are two
 * notions of sameness. StreamKeyLess and the relations derived from it compare exact codes and
 * serve as the map order. CompareStreamTypes and StreamKeyMatches let the generic Audio kind stand
 * for any specific coding.
 */
#include "planning/stream_key.h"

#include <array>

namespace lumora {
namespace {

using Kind = PlanStreamType;

// Entry i is printed for code i, so a new kind needs its name at the matching position.
constexpr std::array<const char*, 18> kStreamTypeNames = {
    "NONE",     "NAV",   "HLI",    "Video", "Audio", "AC3", "MPA", "PCM",  "A_PCM48",
    "A_PCM441", "MLP48", "MLP441", "DTS",   "SPU",   "RTI", "VBI", "DIVX", "Program End"};

int32_t Code(Kind kind) {
    return static_cast<int32_t>(kind);
}

// Kinds outside this list are written by name alone, so two such keys that differ only in index
// print alike.
bool WritesIndex(Kind kind) {
    switch (kind) {
        case Kind::kHLI:
        case Kind::kAudio:
        case Kind::kAC3:
        case Kind::kMPA:
        case Kind::kPCM:
        case Kind::kDTS:
        case Kind::kSPU:
        case Kind::kRTI:
            return true;
        default:
            return false;
    }
}

}  // namespace

std::ostream& WriteStreamType(std::ostream& stream, PlanStreamType kind) {
    const int32_t code = Code(kind);
    if (code >= 0 && code < static_cast<int32_t>(kStreamTypeNames.size())) {
        stream << kStreamTypeNames[static_cast<size_t>(code)];
    }
    return stream;
}

std::ostream& WriteStreamKey(std::ostream& stream, const StreamKey& key) {
    WriteStreamType(stream, key.kind);
    if (WritesIndex(key.kind)) stream << '#' << key.index;
    return stream;
}

bool IsMLPStreamType(PlanStreamType kind) {
    return kind == Kind::kMLP48 || kind == Kind::kMLP441;
}

bool IsAPCMStreamType(PlanStreamType kind) {
    return kind == Kind::kAPCM48 || kind == Kind::kAPCM441;
}

bool IsAudioOrRTIStreamType(PlanStreamType kind) {
    const int32_t code = Code(kind);
    // A negative code fails both ranges and so returns true.
    return !((code >= 0 && code <= 3) || code == 13 || (code >= 15 && code <= 17));
}

bool IsSpecificAudioStreamType(PlanStreamType kind) {
    return Code(kind) >= Code(Kind::kAC3) && Code(kind) <= Code(Kind::kDTS);
}

PlanStreamType FoldAudioStreamType(PlanStreamType kind) {
    return IsSpecificAudioStreamType(kind) ? Kind::kAudio : kind;
}

int CompareStreamTypes(PlanStreamType a, PlanStreamType b) {
    // Examples: Audio against AC3 folds AC3 to Audio and gives 0. AC3 against PCM folds nothing
    // and compares their codes. AC3 against SPU folds AC3 to Audio and compares Audio's code with
    // SPU's.
    if (!IsSpecificAudioStreamType(a)) b = FoldAudioStreamType(b);
    if (!IsSpecificAudioStreamType(b)) a = FoldAudioStreamType(a);
    if (Code(a) < Code(b)) return -1;
    return Code(a) > Code(b) ? 1 : 0;
}

// Keys order by their exact kind code: the folded comparison above calls the generic Audio kind
// equal to both AC3 and PCM while AC3 comes before PCM, which is no ordering a map may use. The
// exact codes give the same sequence of streams (the audio codings lie between Video and SPU).
bool StreamKeyLess::operator()(const StreamKey& x, const StreamKey& y) const {
    if (Code(x.kind) != Code(y.kind)) return Code(x.kind) < Code(y.kind);
    return x.index < y.index;
}

bool StreamKeyEqual(const StreamKey& x, const StreamKey& y) {
    return x.kind == y.kind && x.index == y.index;
}

bool StreamKeyNotEqual(const StreamKey& x, const StreamKey& y) {
    return !StreamKeyEqual(x, y);
}

bool StreamKeyLessOrEqual(const StreamKey& x, const StreamKey& y) {
    // The other relations only swap or negate StreamKeyLess, so they agree with the map order.
    return !StreamKeyLess{}(y, x);
}

bool StreamKeyGreater(const StreamKey& x, const StreamKey& y) {
    return StreamKeyLess{}(y, x);
}

bool StreamKeyGreaterOrEqual(const StreamKey& x, const StreamKey& y) {
    return !StreamKeyLess{}(x, y);
}

bool StreamKeyMatches(const StreamKey& wanted, const StreamKey& stored) {
    if (wanted.index != stored.index) return false;
    if (wanted.kind == stored.kind) return true;
    // The match is one-way: a specific wanted kind never matches a stored generic Audio key.
    return wanted.kind == Kind::kAudio && IsSpecificAudioStreamType(stored.kind);
}

}  // namespace lumora
