/*
 * Moves program-chain entry points and stream bounds onto entry points of the media. Each stream
 * is opened through the script's session files by its reference and stream ID, then seeked to a
 * stream-relative time, and the entry point found there is read back. Program-chain times become
 * stream times through the stream's two start offsets, and are turned back the same way.
 */
#include "accessors/stream_snapping.h"

#include <string>

#include "accessors/bp_accessor.h"
#include "accessors/track_accessor.h"
#include "editors/script_sessions.h"
#include "editors/track_types.h"
#include "runtime/errors.h"

namespace lumora {

namespace {

OpenedScriptStream OpenStreamOf(const CStreamArrayAccessor& stream, AVTree* script) {
    return OpenScriptStreamOrThrow(script, stream.GetSfReference(), stream.GetStreamID());
}

/// The time of the stream's entry point at or before the stream-relative time.
double EntryPointAtOrBefore(OpenedScriptStream& opened, const CStreamArrayAccessor& stream,
                            double seconds) {
    // A failed seek raises an error whose text names the stream ID, the session-file reference and
    // the requested time.
    ThrowIfDVDErrMsg(opened->SeekToEntryPoint(seconds),
                     "Cannot seek stream " + std::to_string(stream.GetStreamID()) +
                         " of the session file \"" + stream.GetSfReference() + "\" to " +
                         std::to_string(seconds) + " s");
    return opened->GetEntryPointTime();
}

}  // namespace

void SnapEntryPointsToStreams(const CPGCArrayAccessor& pgc) {
    const int32_t videoTracks = pgc.GetTrackCountOfType(kTrackVideo);
    if (videoTracks == 0) return;
    AVTree* script = pgc.GetScriptAccessor().GetTree();
    for (int32_t i = 0; i < videoTracks; ++i) {
        const CTrackArrayAccessor track = pgc.GetTrackOfType(kTrackVideo, i);
        // Every video track walks all entry points, so an entry point lying over streams of two
        // tracks is snapped once per track.
        const int32_t entryPoints = pgc.GetEntryPointCount();
        for (int32_t e = 0; e < entryPoints; ++e) {
            CBPArrayAccessor entryPoint = pgc.GetEntryPointArray(e);
            const double time = entryPoint.GetPgcRelativeTime();
            CStreamArrayAccessor stream;
            // Tolerance 0 takes only a stream with start <= time < end; an entry point that lies
            // on no stream is left alone.
            if (!track.FindStreamAtTime(time, stream, 0)) continue;
            OpenedScriptStream opened = OpenStreamOf(stream, script);
            const double esStart = stream.GetEsRelativeStart();
            const double pgcStart = stream.GetPgcRelativeStartTime();
            // E.g. esStart 10, pgcStart 100 and time 105 seek to 15; an entry point found at 14
            // gives back 14 - 10 + 100 = 104.
            const double snapped =
                EntryPointAtOrBefore(opened, stream, esStart + (time - pgcStart));
            entryPoint.SetPgcRelativeTime(snapped - esStart + pgcStart);
        }
    }
}

void SnapStreamStartToEntryPoint(CStreamArrayAccessor& stream, const CLumoraAccessor& root) {
    OpenedScriptStream opened = OpenStreamOf(stream, root.GetTree());
    const double oldStart = stream.GetEsRelativeStart();
    const double oldEnd = oldStart + stream.GetPgcRelativePlayTime();
    const double start = EntryPointAtOrBefore(opened, stream, oldStart);
    const double duration = opened->GetDuration();
    // A stream no longer than the old end ends at its duration, with no seek.
    const double end = duration > oldEnd ? EntryPointAtOrBefore(opened, stream, oldEnd) : duration;
    stream.SetEsRelativeStart(start);
    stream.SetPgcRelativePlayTime(end - start);
}

}  // namespace lumora
