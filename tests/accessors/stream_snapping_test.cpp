/*
 * Tests for snapping a program chain's entry points, and a stream's start and end, onto the entry
 * points of the elementary streams its video streams play. The fixture builds one video track with
 * two streams over a fake session source whose streams report a duration and entry point times.
 * SnapEntryPointsToStreams moves each entry point that falls inside a stream to the nearest stream
 * entry point at or before it. SnapStreamStartToEntryPoint moves one stream's start back the same
 * way and trims its play time. The tests check the moved times, the error codes raised when a
 * stream cannot be opened, and what has already changed when a failure stops the work.
 */
#include "accessors/stream_snapping.h"

#include <gtest/gtest.h>

#include <vector>

#include "../editors/fake_script_sessions.h"
#include "editors/track_types.h"
#include "runtime/errors.h"
#include "script_fixture.h"

namespace lumora {
namespace {

class SnappingFixture : public ScriptFixture {
  protected:
    // first covers PGC time 0..10 from ES time 1.5, and second covers 10..15 from ES time 0. The
    // fake streams for ids 224 and 225 last 20 and 5 and have the listed entry point times.
    SnappingFixture() : pgc(script.AddPGC()) {
        CTrackArrayAccessor video = pgc.GetTrackAt(0);
        video.AddTrack(kTrackVideo, true);
        first = AddStream(video, 0, 10, 1.5, 224);
        second = AddStream(video, 10, 5, 0, 225);
        // These fake entries are keyed by the same "sf1" reference and stream ids that AddStream
        // writes, which is how a stream finds its session data.
        sessions.Stream("sf1", 224) = {0, 20.0, {0, 1.5, 3.0, 5.5}};
        sessions.Stream("sf1", 225) = {0, 5.0, {0, 2.0, 4.0}};
    }

    static CStreamArrayAccessor AddStream(CTrackArrayAccessor& track, double start, double play,
                                          double esStart, int32_t id) {
        CStreamArrayAccessor stream = track.AddStreamAtTime(start);
        stream.SetPgcRelativePlayTime(play);
        stream.SetEsRelativeStart(esStart);
        stream.SetSfReference("sf1");
        stream.SetStreamID(id);
        return stream;
    }

    void AddEntryPoints(std::initializer_list<double> times) {
        CBPArrayAccessor entryPoints = pgc.GetEntryPointArray(0);
        for (double time : times) entryPoints.AddEntryPointAtTime(script.MakeBPID(), time);
    }

    std::vector<double> EntryPointTimes() const {
        std::vector<double> out;
        for (int32_t i = 0; i < pgc.GetEntryPointCount(); ++i)
            out.push_back(pgc.GetEntryPointArray(i).GetPgcRelativeTime());
        return out;
    }

    testing::FakeScriptSessions sessions;
    CPGCArrayAccessor pgc;
    CStreamArrayAccessor first;
    CStreamArrayAccessor second;
};

TEST_F(SnappingFixture, EntryPointsMoveOntoTheStreamsEntryPoints) {
    // The chain already holds one entry point at 0. Traced: 3.7 is ES time 3.7 + 1.5 = 5.2, snaps
    // back to 3.0, and lands at PGC time 3.0 - 1.5 = 1.5. 12.3 is ES time 2.3 in second, snaps to
    // 2.0, and lands at 10 + 2.0 = 12. 20 lies past both streams and stays put.
    AddEntryPoints({3.7, 12.3, 20});
    SnapEntryPointsToStreams(pgc);
    EXPECT_EQ(EntryPointTimes(), (std::vector<double>{0, 1.5, 12, 20}));
    // Every stream opened while snapping must be closed again by the time the call returns.
    EXPECT_EQ(sessions.streamsOpen, 0);
}

TEST_F(SnappingFixture, WithoutVideoTracksNothingOpens) {
    // With the only video track gone there is no stream to snap to, so no session opens and the
    // times stay as they were.
    pgc.GetTrackAt(0).RemoveAt(0);
    AddEntryPoints({3.7});
    SnapEntryPointsToStreams(pgc);
    EXPECT_EQ(sessions.sessionsOpened, 0);
    EXPECT_EQ(EntryPointTimes(), (std::vector<double>{0, 3.7}));
}

TEST_F(SnappingFixture, FailuresRaiseTheirCodes) {
    AddEntryPoints({3.7, 12.3});
    // Entry points are handled in order, so 0 and 3.7 are snapped before the failing open of
    // stream 225 stops the call.
    sessions.Stream("sf1", 225).openCode = -39;
    try {
        SnapEntryPointsToStreams(pgc);
        ADD_FAILURE();
    } catch (const BR_X& error) {
        EXPECT_EQ(error.GetDomain(), kDomainDVD);
        EXPECT_EQ(error.GetCode(), -39);
    }
    // The entry point before the failing one keeps its new time.
    EXPECT_EQ(EntryPointTimes(), (std::vector<double>{0, 1.5, 12.3}));

    // A reference to a file the sessions do not know fails in the BR domain with code 1, rather
    // than with a DVD open code.
    second.SetSfReference("sf9");
    try {
        SnapEntryPointsToStreams(pgc);
        ADD_FAILURE();
    } catch (const BR_X& error) {
        EXPECT_EQ(error.GetDomain(), kDomainBR);
        EXPECT_EQ(error.GetCode(), 1);
    }
}

TEST_F(SnappingFixture, StreamStartAndEndSnap) {
    // es 1.5 .. 11.5 in a 20 s stream: start stays 1.5, the end goes back to 5.5.
    first.SetEsRelativeStart(2.0);
    // Traced: ES start 2.0 snaps back to 1.5, and the old end 2.0 + 10 = 12.0 snaps back to 5.5,
    // so the play time becomes 5.5 - 1.5 = 4.0.
    SnapStreamStartToEntryPoint(first, script);
    EXPECT_EQ(first.GetEsRelativeStart(), 1.5);
    EXPECT_EQ(first.GetPgcRelativePlayTime(), 4.0);

    // An end at or past the stream's duration ends at the duration.
    second.SetEsRelativeStart(2.5);
    second.SetPgcRelativePlayTime(2.5);
    // Traced: start 2.5 snaps to 2.0, and the old end 2.5 + 2.5 = 5.0 reaches the duration 5.0, so
    // it stays and the play time becomes 5.0 - 2.0 = 3.0.
    SnapStreamStartToEntryPoint(second, script);
    EXPECT_EQ(second.GetEsRelativeStart(), 2.0);
    EXPECT_EQ(second.GetPgcRelativePlayTime(), 3.0);
}

TEST_F(SnappingFixture, AFailedSeekChangesNeitherStartNorPlayTime) {
    // The only entry point left is 3.0, so ES start 1.0 has none at or before it and the seek
    // throws before anything is written.
    sessions.Stream("sf1", 224).entryPoints = {3.0};
    first.SetEsRelativeStart(1.0);
    EXPECT_THROW(SnapStreamStartToEntryPoint(first, script), BR_X);
    EXPECT_EQ(first.GetEsRelativeStart(), 1.0);
    EXPECT_EQ(first.GetPgcRelativePlayTime(), 10);
}

}  // namespace
}  // namespace lumora
