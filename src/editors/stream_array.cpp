/*
 * Answers time queries on a program chain's stream list and edits it. The early stops assume the
 * streams are in ascending order of their chain-relative start times. The overlap and exact-match
 * searches compare times through FuzzyTime values built with the caller's tolerance. Inserting,
 * repositioning and shifting all work from those same start times, and gap and overlap handling
 * walk the list once from the front.
 */
#include <algorithm>
#include <cmath>

#include "editors/editor_arrays.h"
#include "runtime/time_values.h"
#include "tree/multi_node.h"

namespace lumora {
namespace {

// How far the time lies from the stream: 0 inside it, else to its nearer end.
double DistanceToStream(double time, double start, double end) {
    // For example, for a stream from 5 to 8, time 3 gives 2, time 10 gives 2 and time 6 gives 0.
    if (time < start) return start - time;
    if (time > end) return time - end;
    return 0;
}

}  // namespace

StreamEditor StreamEditorArray::FindOverlappingStream(double start, double duration,
                                                      double tolerance, double excludedStart,
                                                      double excludedDuration) const {
    const FuzzyTime range_start(start, tolerance);
    const FuzzyTime range_end(start + duration, tolerance);
    const FuzzyTime excluded_start(excludedStart, tolerance);
    const FuzzyTime excluded_play(excludedDuration, tolerance);
    for (StreamEditor stream : *this) {
        const double stream_start = stream.GetPgcRelativeStartTime();
        const double stream_play = stream.GetPgcRelativePlayTime();
        const FuzzyTime s(stream_start, tolerance);
        // Every later stream starts later still, so none of them can overlap the range.
        if (s >= range_end) break;
        // A stream that ends where the range starts does not count as overlapping.
        if (FuzzyTime(stream_start + stream_play, tolerance) <= range_start) continue;
        // A stream that matches both the excluded start and the excluded play time is skipped.
        if (s == excluded_start && FuzzyTime(stream_play, tolerance) == excluded_play) continue;
        return stream;
    }
    return StreamEditor();
}

bool StreamEditorArray::IsTimeRangeFree(double start, double duration, double tolerance) const {
    // Because the exclusion is (0, 0), a zero-length stream at time 0 is never reported.
    return !FindOverlappingStream(start, duration, tolerance, 0, 0).IsValid();
}

StreamEditor StreamEditorArray::FindStreamAtTime(double time, double playTime,
                                                 double tolerance) const {
    // A non-zero play time asks for a stream with exactly that start and play time. A zero play
    // time asks for containment, or else the nearest stream.
    if (playTime != 0) {
        const FuzzyTime at(time, tolerance);
        const FuzzyTime play(playTime, tolerance);
        for (StreamEditor stream : *this) {
            const FuzzyTime start(stream.GetPgcRelativeStartTime(), tolerance);
            if (start > at) break;
            if (start == at && FuzzyTime(stream.GetPgcRelativePlayTime(), tolerance) == play) {
                return stream;
            }
        }
        return StreamEditor();
    }
    StreamEditor nearest;
    double nearest_distance = 0;
    for (StreamEditor stream : *this) {
        const double start = stream.GetPgcRelativeStartTime();
        const double end = stream.GetPgcRelativeEndTime();
        if (std::fabs(time - start) < tolerance || (start <= time && time < end)) return stream;
        // For example, with tolerance 0.5, time 10 and a stream from 8 to 9.8, the distance is
        // 0.2. That stream becomes the nearest unless a later stream contains the time. Equal
        // distances keep the earlier stream.
        if (tolerance != 0 && end > time - tolerance && start < time + tolerance) {
            const double distance = DistanceToStream(time, start, end);
            if (!nearest.IsValid() || distance < nearest_distance) {
                nearest = stream;
                nearest_distance = distance;
            }
        }
    }
    return nearest;
}

StreamEditor StreamEditorArray::FindStreamAtTime(double time, double tolerance) const {
    return FindStreamAtTime(time, 0, tolerance);
}

StreamEditor StreamEditorArray::InsertStreamAtTime(double time) {
    size_t index = 0;
    for (const size_t count = GetCount(); index < count; ++index) {
        // An equal start inserts before the existing stream: for starts 0, 5 and 10, time 5 gives
        // index 1.
        if (At(index).GetPgcRelativeStartTime() >= time) break;
    }
    StreamEditor stream = Insert(index);
    stream.SetPgcRelativeStartTime(time);
    return stream;
}

bool StreamEditorArray::ShiftStreamsAfter(double time, double delta) {
    for (StreamEditor stream : *this) {
        // Every stream ending after the time is shifted, including one that contains it. A
        // negative delta moves streams earlier. The order is left as it is, and the result is true
        // in every case.
        if (stream.GetPgcRelativeEndTime() > time) {
            stream.SetPgcRelativeStartTime(stream.GetPgcRelativeStartTime() + delta);
        }
    }
    return true;
}

bool StreamEditorArray::RepositionStream(const StreamEditor& stream) {
    stream.CheckValid();
    // A stream of another array has no place here.
    if (stream.GetNode()->GetParent() != GetNode()) return false;
    const size_t own = stream.GetIndexInParent();
    const double start = stream.GetPgcRelativeStartTime();
    const size_t count = GetCount();
    // The target stays at the count when no other stream starts at or after this one.
    size_t target = count;
    for (size_t i = 0; i < count; ++i) {
        if (i != own && At(i).GetPgcRelativeStartTime() >= start) {
            target = i;
            break;
        }
    }
    MoveElement(own, target);
    return true;
}

bool StreamEditorArray::ResolveOverlaps(bool firstIsVideo, double minimumPlayTime) {
    bool changed = false;
    double previous_end = 0;
    for (Iterator i = Begin(), e = End(); i != e; ++i) {
        StreamEditor stream = *i;
        double start = stream.GetPgcRelativeStartTime();
        // With firstIsVideo, the first stream is pulled back to 0. Any stream starting before the
        // previous end is pushed to that end.
        if (start < previous_end || (firstIsVideo && i == Begin() && start != 0)) {
            start = previous_end;
            stream.SetPgcRelativeStartTime(start);
            changed = true;
        }
        // For example, with a minimum of 1, a stream at 0 playing 0.5 reserves up to 1, so a
        // stream at 0.8 moves to 1.
        previous_end = start + std::max(stream.GetPgcRelativePlayTime(), minimumPlayTime);
    }
    return changed;
}

double StreamEditorArray::GetGapAt(double time) const {
    double previous_end = 0;
    for (StreamEditor stream : *this) {
        const double start = stream.GetPgcRelativeStartTime();
        const double end = stream.GetPgcRelativeEndTime();
        if (start <= time && time <= end) return 0;
        // Returns the whole gap around the time, not the part left after it. For streams 0–4 and
        // 7–9, time 5 gives 3. Times inside a stream or after the last one give 0.
        if (previous_end < time && time < start) return start - previous_end;
        previous_end = end;
    }
    return 0;
}

}  // namespace lumora
