/*
 * Fills each segment's totalBytes from the access-unit lists. Each track is matched to a list by
 * kind and decode number. Timed tracks sum the AUs that cover each segment, subpicture tracks take
 * one AU per segment, and highlight segments get a fixed record size. The finished plan goes to
 * dump 8.
 */
#include "planning/es_plan_bytes.h"

#include "build/debug_dump_file.h"
#include "planning/plan_stream_type.h"
#include "sessions/core/stream_types.h"

namespace lumora {
namespace {

// The plan dump that receives each completed plan.
constexpr int32_t kSecondESPlanDump = 8;
constexpr uint64_t kHLIRecordBytes = 694;

void FillTimedSegments(esTRACK& track, const AUList& list) {
    // One cursor serves every segment of the track, so each AU counts toward one segment only and
    // the next segment resumes where the last stopped.
    AUIterator cursor = list.Begin();
    for (esSEGMENT& segment : track.segments) {
        int64_t time = segment.VOBOffset;
        const int64_t end = segment.VOBOffset + segment.duration;
        uint64_t total = 0;
        // Time advances from VOBOffset by AU durations, and the AU that crosses end is included.
        // Example: a duration of 3000 with 1800-tick AUs takes two AUs, reaching 3600.
        while (time < end && !cursor.AtEnd()) {
            total += cursor.Bytes();
            time += cursor.Duration();
            cursor.Next();
        }
        segment.totalBytes = total;
    }
}

void FillSubpictureSegments(esTRACK& track, const AUList& list) {
    AUIterator cursor = list.Begin();
    for (esSEGMENT& segment : track.segments) {
        segment.totalBytes = 0;
        if (cursor.AtEnd()) continue;
        segment.totalBytes = cursor.Bytes();
        cursor.Next();
    }
}

}  // namespace

PlanStreamType AUListKindOfFormat(int32_t format) {
    // A highlight track's records go into the presentation-control list, not a list of its own.
    const PlanStreamType kind = SessionToPlanStreamType(format);
    return kind == PlanStreamType::kNAV ? PlanStreamType::kNone : kind;
}

void FillSegmentBytes(CESPlan& plan, const AUListMap& lists) {
    for (uint32_t i = 0; i < plan.TrackCount(); ++i) {
        esTRACK& track = plan.GetTrack(i);
        if (track.format == eHLIStream) {
            for (esSEGMENT& segment : track.segments) segment.totalBytes = kHLIRecordBytes;
            continue;
        }
        const PlanStreamType kind = AUListKindOfFormat(track.format);
        if (kind == PlanStreamType::kNone) continue;
        const AUList* list = Find(lists, kind, track.decodeNumber);
        // A track with no list for its kind and decode number keeps the totalBytes it already has.
        if (list == nullptr) continue;
        if (kind == PlanStreamType::kSPU) {
            FillSubpictureSegments(track, *list);
        } else {
            FillTimedSegments(track, *list);
        }
    }
    DebugDumpFile dump(kSecondESPlanDump);
    if (dump.IsEnabled()) DumpESPlan(dump.Stream(), plan) << std::endl;
}

}  // namespace lumora
