/*
 * Stores and finds timed parameter values in a parameter set's "Tracks" tree, where each named
 * track is an array of {"time", "data"} elements kept in ascending time. Every lookup, write and
 * removal goes through EqualRange, a binary search in which two times within the tolerance count
 * as equal. The index pair it answers decides which element is read, replaced or erased. The
 * readers catch any exception and answer null, while SetEntry lets exceptions through to its
 * caller.
 */
#include "sessions/params/param_accessor.h"

#include <cmath>

#include "runtime/errors.h"
#include "sessions/core/session_codes.h"
#include "tree/multi_node.h"

namespace lumora {
namespace {

constexpr std::string_view kTracks = "Tracks";

// Reads the element's "time" child, which SetEntry writes on every element it stores.
double TimeOf(const AVTreeNode* element) {
    return element->Get("time")->GetDouble();
}

}  // namespace

AVTreeParamAccessor::AVTreeParamAccessor(AVTree* params, double tolerance)
    : params_(ThrowIfNilMsg(params, "cannot construct without a valid tree")),
      tolerance_(tolerance) {}

AVTreeParamAccessor::~AVTreeParamAccessor() = default;

// Looked up on each use rather than remembered, so that nothing dangles when another writer
// removes "Tracks" from the parameter set.
AVTree* AVTreeParamAccessor::Tracks() {
    return params_->GetOrAddTree(kTracks);
}

AVTreeArray* AVTreeParamAccessor::FindTrack(std::string_view name) {
    return AsArray(Tracks()->FindChild(name));
}

// Answers the half-open index range of elements equal to the time within the tolerance. When no
// element is equal, it answers an empty range at the index where the time would be inserted. The
// track must be in ascending time. Example with tolerance 0.0167 and times 1.0, 2.0, 2.01, 3.0:
// time 2.005 gives {1, 3}, and time 2.5 gives {3, 3}.
AVTreeParamAccessor::Range AVTreeParamAccessor::EqualRange(const AVTreeArray& track,
                                                           double time) const {
    size_t low = 0;
    size_t high = track.Count();
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        const double found = TimeOf(track.GetChild(middle));
        if (Before(found, time)) {
            low = middle + 1;
        } else if (Before(time, found)) {
            high = middle;
        } else {
            // An equal element was found at middle. The first equal element lies in [low, middle]
            // and the end of the equal run lies in [middle + 1, high), so each is found by its own
            // binary search over that part only.
            size_t first = low;
            size_t last = middle;
            while (first < last) {
                const size_t probe = first + (last - first) / 2;
                if (Before(TimeOf(track.GetChild(probe)), time)) {
                    first = probe + 1;
                } else {
                    last = probe;
                }
            }
            size_t begin = middle + 1;
            size_t end = high;
            while (begin < end) {
                const size_t probe = begin + (end - begin) / 2;
                if (Before(time, TimeOf(track.GetChild(probe)))) {
                    end = probe;
                } else {
                    begin = probe + 1;
                }
            }
            return {first, begin};
        }
    }
    return {low, low};
}

// Sets the caller's time to the element's own time, which may differ from the asked time by up to
// the tolerance, or by more in the look-up modes.
AVTree* AVTreeParamAccessor::Pick(const AVTreeArray& track, size_t index, double& time) {
    const AVTreeNode* element = track.GetChild(index);
    time = TimeOf(element);
    return AsTree(element->FindPath("data"));
}

AVTree* AVTreeParamAccessor::GetEntryAt(std::string_view name, double& time, int32_t mode) {
    try {
        const AVTreeArray* track = FindTrack(name);
        if (track == nullptr || track->Count() == 0) return nullptr;
        const Range range = EqualRange(*track, time);
        // When several elements equal the time, the earliest of them answers.
        if (range.low != range.high) return Pick(*track, range.low, time);
        const size_t count = track->Count();
        switch (mode) {
            case kParamPrevious:
                if (range.low == 0) return nullptr;
                return Pick(*track, range.low - 1, time);
            case kParamNext:
                if (range.high == count) return nullptr;
                return Pick(*track, range.high, time);
            // Ties go to the later element: with elements at 1.0 and 2.0, time 1.5 is 0.5 from
            // each and picks the one at 2.0.
            case kParamNearest: {
                if (range.low == 0) return Pick(*track, 0, time);
                if (range.low == count) return Pick(*track, count - 1, time);
                const double earlier = TimeOf(track->GetChild(range.low - 1));
                const double later = TimeOf(track->GetChild(range.low));
                const bool takeLater = std::fabs(later - time) <= std::fabs(time - earlier);
                return Pick(*track, takeLater ? range.low : range.low - 1, time);
            }
            default:
                return nullptr;
        }
    } catch (...) {
        return nullptr;
    }
}

AVTree* AVTreeParamAccessor::GetEntryBefore(std::string_view name, double& time) {
    try {
        const AVTreeArray* track = FindTrack(name);
        if (track == nullptr || track->Count() == 0) return nullptr;
        const Range range = EqualRange(*track, time);
        // Elements within the tolerance of the time do not count as before it: with elements at
        // 1.0 and 2.0, time 2.01 answers the one at 1.0.
        if (range.low == 0) return nullptr;
        return Pick(*track, range.low - 1, time);
    } catch (...) {
        return nullptr;
    }
}

AVTree* AVTreeParamAccessor::GetEntryAfter(std::string_view name, double& time) {
    try {
        const AVTreeArray* track = FindTrack(name);
        if (track == nullptr || track->Count() == 0) return nullptr;
        const Range range = EqualRange(*track, time);
        // Likewise, elements within the tolerance do not count as after the time; an empty range
        // at the end means nothing later exists.
        if (range.high == track->Count()) return nullptr;
        return Pick(*track, range.high, time);
    } catch (...) {
        return nullptr;
    }
}

int32_t AVTreeParamAccessor::SetEntry(std::string_view name, const AVTree& value, double time) {
    AVTreeArray* track = Tracks()->GetOrAddArray(name);
    auto* element = new AVTree();
    // hold keeps the new element until Detach passes it to the track.
    AVTreeNodeRef hold(element);
    element->AddDoubleC("time", time);
    element->AddCloneNamedC(value, "data");
    const Range range = EqualRange(*track, time);
    // Only the first equal element is replaced, and any further elements within the tolerance
    // stay. Inserting at range.low keeps the track in ascending time whether or not an element was
    // erased.
    if (range.low != range.high) track->EraseChildAt(range.low);
    track->InsertAt(hold.Detach(), range.low);
    return 0;
}

int32_t AVTreeParamAccessor::RemoveEntry(std::string_view name, double time) {
    AVTree* tracks = Tracks();
    AVTreeArray* track = AsArray(tracks->FindChild(name));
    if (track == nullptr || track->Count() == 0) return session_code::kNoTrack;
    const Range range = EqualRange(*track, time);
    if (range.low == range.high) return session_code::kNoTimedValue;
    track->EraseChildAt(range.low);
    track->MarkModified();
    // The emptied track is removed first, then an emptied "Tracks", so no empty containers are
    // left behind.
    if (track->Count() == 0) tracks->Remove(name);
    if (tracks->Count() == 0) params_->Remove(kTracks);
    return 0;
}

}  // namespace lumora
