/*
 * Turns a VOB's planned cells into a CESPlan. It walks cells in order with a running cellStart,
 * maps each stream that has a positive-length piece to a track, and appends the pieces as segments
 * shifted by cellStart. Byte counts stay 0 here and are filled in a later pass.
 */
#include "planning/es_plan_builder.h"

#include <algorithm>

#include "build/debug_dump_file.h"
#include "records/stream_slots.h"
#include "sessions/core/stream_types.h"

namespace lumora {
namespace {

// The plan dump that receives each new plan.
constexpr int32_t kFirstESPlanDump = 7;

esTRACK& FindOrAddTrack(CESPlan& plan, const ESPlanCellStream& stream, int32_t format) {
    for (uint32_t i = 0; i < plan.TrackCount(); ++i) {
        esTRACK& track = plan.GetTrack(i);
        // Matching uses the planned format, so a still stream and a video stream with the same
        // track number and decode type land in one track.
        if (track.trackNumber == static_cast<uint16_t>(stream.trackNumber) &&
            track.format == format && track.decodeType == stream.decodeType) {
            return track;
        }
    }
    esTRACK& track = plan.AddTrack();
    track.trackNumber = static_cast<uint16_t>(stream.trackNumber);
    // The decode number is computed only when the track is created; later streams that match the
    // track reuse the first value.
    track.decodeNumber = static_cast<uint16_t>(
        ComputeSlotNumber(stream.format, stream.slotStride, stream.trackNumber, stream.decodeType));
    track.decodeType = stream.decodeType;
    track.format = format;
    return track;
}

esSEGMENT SegmentOf(const ESPlanPiece& piece, int64_t cellStart) {
    esSEGMENT segment;
    segment.buttons = piece.buttons;
    segment.SFRef = piece.SFRef;
    segment.StreamID = piece.StreamID;
    segment.startTime = piece.startTime;
    segment.duration = piece.duration;
    // Example: after cells of 1000 and 2000 ticks, a piece at cellOffset 300 in the third cell
    // gets VOBOffset 3300.
    segment.VOBOffset = piece.cellOffset + cellStart;
    segment.line21Field1On = piece.line21Field1On;
    segment.line21Field2On = piece.line21Field2On;
    segment.line21Field1Value = piece.line21Field1Value;
    segment.line21Field2Value = piece.line21Field2Value;
    segment.line21Field1Text = piece.line21Field1Text;
    segment.line21Field2Text = piece.line21Field2Text;
    segment.PGCName = piece.PGCName;
    return segment;
}

}  // namespace

int32_t PlannedTrackFormat(int32_t format) {
    if (format == eMPEGStillStream) return eMPEGVideoStream;
    if (format == kSubTitleSPUSessionType) return eSPUStream;
    return format;
}

ref_ptr<CESPlan> BuildESPlan(const std::vector<ESPlanCell>& cells, bool line21Field1,
                             bool line21Field2) {
    ref_ptr<CESPlan> plan(new CESPlan(line21Field1, line21Field2));
    int64_t cellStart = 0;
    for (const ESPlanCell& cell : cells) {
        for (const ESPlanCellStream& stream : cell.streams) {
            // A stream whose pieces all have a duration of 0 or less creates no track, yet the
            // cell's duration still advances cellStart.
            const bool planned = std::any_of(stream.pieces.begin(), stream.pieces.end(),
                                             [](const ESPlanPiece& p) { return p.duration > 0; });
            if (!planned) continue;
            esTRACK& track = FindOrAddTrack(*plan, stream, PlannedTrackFormat(stream.format));
            for (const ESPlanPiece& piece : stream.pieces) {
                if (piece.duration > 0) track.segments.push_back(SegmentOf(piece, cellStart));
            }
        }
        cellStart += cell.duration;
    }
    DebugDumpFile dump(kFirstESPlanDump);
    if (dump.IsEnabled()) {
        dump.Stream() << "Adding plan..." << std::endl;
        DumpESPlan(dump.Stream(), *plan) << std::endl;
    }
    return plan;
}

}  // namespace lumora
