/*
 * Tests for the track and stream cursors of a program chain: track defaults and code tables, where
 * new tracks are placed by type, renumbering of logical sequences, time ordering of streams and
 * lookup of a stream at a time. A CTrackArrayAccessor is a cursor over the chain's track array;
 * append and add calls move it onto the new track, and the stream calls work on the track it
 * points at. The fixture helpers build throwaway cursors by index to read every track, so reading
 * never moves the shared cursor. Other tests check that non-finite times are refused without
 * touching the tree, and that cursors with no element raise an assertion.
 */
#include "accessors/track_accessor.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "accessors/bp_accessor.h"
#include "editors/track_types.h"
#include "script_fixture.h"
#include "tree/text_writer.h"

namespace lumora {
namespace {

class TrackFixture : public ScriptFixture {
  protected:
    // tracks stays on the chain's track array at index 0 and is moved by each append or add.
    TrackFixture() : pgc(script.AddPGC()), tracks(pgc.GetTrackAt(0)) {}

    /// Tracks of the types with the given present sequences, in order.
    void MakeTracks(std::initializer_list<std::pair<int32_t, int32_t>> typesAndSequences) {
        for (const auto& [type, sequence] : typesAndSequences) {
            // AppendTrack moves the cursor onto the new track, so the two setters that follow
            // write to that track.
            tracks.AppendTrack(false);
            tracks.SetTrackType(type);
            tracks.SetLogicalSequence(sequence);
        }
    }

    std::vector<int32_t> Sequences() const {
        std::vector<int32_t> out;
        for (int i = 0; i < tracks.GetCount(); ++i)
            out.push_back(CTrackArrayAccessor(tracks.GetArray(), i, nullptr).GetLogicalSequence());
        return out;
    }

    std::vector<int32_t> Types() const {
        std::vector<int32_t> out;
        for (int i = 0; i < tracks.GetCount(); ++i)
            out.push_back(CTrackArrayAccessor(tracks.GetArray(), i, nullptr).GetTrackType());
        return out;
    }

    /// A stream on the current track at start, playing for length.
    void AddStream(double start, double length) {
        // The stream goes where AddStreamAtTime places it by time, not necessarily last.
        CStreamArrayAccessor stream = tracks.AddStreamAtTime(start);
        stream.SetPgcRelativePlayTime(length);
    }

    std::vector<double> Starts() const {
        std::vector<double> out;
        for (int i = 0; i < tracks.GetStreamCount(); ++i)
            out.push_back(tracks.GetStreamAt(i).GetPgcRelativeStartTime());
        return out;
    }

    CPGCArrayAccessor pgc;
    CTrackArrayAccessor tracks;
};

TEST_F(TrackFixture, NewTrackDefaults) {
    tracks.AppendTrack(false);
    const AVTree* track = tracks.GetCurrent();
    EXPECT_EQ(tracks.GetName(), "trk1");
    EXPECT_EQ(tracks.GetTrackType(), kTrackNone);
    EXPECT_EQ(track->Get("decodeType")->GetString(), "PANSCAN");
    EXPECT_TRUE(track->Get("dirty")->GetBool());
    EXPECT_FALSE(tracks.IsLocked());
    EXPECT_EQ(tracks.GetStreamCount(), 0);
    EXPECT_EQ(tracks.GetScriptAccessor().GetTree(), root);
}

TEST_F(TrackFixture, CodesOutsideTheTables) {
    tracks.AppendTrack(false);
    tracks.SetTrackType(9);
    // Type 9 is outside the table and is stored as "NONE". Setting decode type 9 after 1 leaves
    // "WIDE" in the tree.
    EXPECT_EQ(tracks.GetCurrent()->Get("trackType")->GetString(), "NONE");
    tracks.SetDecodeType(1);
    tracks.SetDecodeType(9);
    EXPECT_EQ(tracks.GetCurrent()->Get("decodeType")->GetString(), "WIDE");
    // Reading matches the stored text exactly, so lowercase "video" reads back as none, and a
    // missing key throws.
    tracks.GetCurrent()->SetString("trackType", "video");
    EXPECT_EQ(tracks.GetTrackType(), kTrackNone);
    tracks.GetCurrent()->Remove("trackType");
    EXPECT_THROW(tracks.GetTrackType(), std::runtime_error);
}

TEST_F(TrackFixture, AddTrackGoesAfterItsTypeAndBeforeGreaterTypes) {
    // An empty array takes the first track at index 0. The type codes seen below run none 0, video
    // 1, audio 2, subpicture 3.
    EXPECT_EQ(tracks.AddTrack(kTrackAudio, false), 0);
    tracks.RemoveAt(0);
    MakeTracks({{kTrackVideo, 0}, {kTrackSubpicture, 0}});
    // Audio goes after video and before subpicture. A second audio goes after the first audio, and
    // none goes in front of all.
    EXPECT_EQ(tracks.AddTrack(kTrackAudio, false), 1);
    EXPECT_EQ(tracks.AddTrack(kTrackAudio, false), 2);
    EXPECT_EQ(tracks.AddTrack(kTrackNone, false), 0);
    EXPECT_EQ(Types(), (std::vector<int32_t>{0, 1, 2, 2, 3}));
    // Inserting at the end returns that index. Sequences show the types are renumbered, so the
    // second audio track becomes 2, even though MakeTracks stored 0.
    EXPECT_EQ(tracks.InsertTrackAt(5, kTrackHilite, true), 5);
    EXPECT_EQ(Sequences(), (std::vector<int32_t>{1, 1, 1, 2, 1, 1}));
}

TEST_F(TrackFixture, RenumberLogicalSequences) {
    const struct {
        std::vector<std::pair<int32_t, int32_t>> tracks;
        std::vector<int32_t> expected;
    } cases[] = {
        {{{1, 0}, {2, 0}, {2, 0}, {3, 4}, {3, 4}, {3, 5}}, {1, 1, 2, 1, 1, 2}},
        {{{2, 0}, {1, 0}, {2, 0}}, {1, 1, 1}},
        {{{3, 0}, {3, 0}, {3, 7}, {3, 7}, {3, 7}}, {1, 2, 3, 3, 3}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        while (tracks.GetCount() > 0) tracks.RemoveAt(0);
        // Each pair goes through MakeTracks on its own, so any order is kept as given rather than
        // sorted by type.
        for (const auto& [type, sequence] : c.tracks) MakeTracks({{type, sequence}});
        tracks.RenumberLogicalSequences();
        EXPECT_EQ(Sequences(), c.expected);
    }
}

TEST_F(TrackFixture, StreamsAreAddedAndMovedInTimeOrder) {
    tracks.AppendTrack(false);
    AddStream(5, 1);
    AddStream(1, 1);
    AddStream(5, 2);
    // A stream added at a start equal to existing ones goes before them. The play time 2 at index
    // 1 shows the third stream landed ahead of the first one at 5.
    EXPECT_EQ(Starts(), (std::vector<double>{1, 5, 5}));
    EXPECT_EQ(tracks.GetStreamAt(1).GetPgcRelativePlayTime(), 2);
    EXPECT_EQ(tracks.GetStreamAt(0).GetOwner(), root);
    EXPECT_EQ(tracks.GetStreamAt(0).GetName(), "strm2");

    CStreamArrayAccessor first = tracks.GetStreamAt(0);
    first.SetPgcRelativeStartTime(9);
    // While the track is locked, moving a stream reports false and the out-of-order start 9 stays
    // at index 0.
    tracks.SetLock(true);
    EXPECT_FALSE(tracks.MoveStreamToTimeOrder(first));
    EXPECT_EQ(Starts(), (std::vector<double>{9, 5, 5}));
    tracks.SetLock(false);
    EXPECT_TRUE(tracks.MoveStreamToTimeOrder(first));
    EXPECT_EQ(Starts(), (std::vector<double>{5, 5, 9}));

    CStreamArrayAccessor last = tracks.GetStreamAt(2);
    last.SetPgcRelativeStartTime(5);
    // The stream moved back to 5 goes ahead of the other stream at 5, so strm2 is first again.
    EXPECT_TRUE(tracks.MoveStreamToTimeOrder(last));
    EXPECT_EQ(tracks.GetStreamAt(0).GetName(), "strm2");
}

TEST_F(TrackFixture, MoveRefusesAStreamOfAnotherTrack) {
    tracks.AppendTrack(false);
    AddStream(1, 1);
    // The copy is a second cursor on the same array. Appending moves only the copy onto a new
    // track, and the foreign stream lives there.
    CTrackArrayAccessor other = tracks;
    other.AppendTrack(false);
    CStreamArrayAccessor foreign = other.AddStreamAtTime(0);
    AddStream(2, 1);
    // A stream of another track is refused, and the order of this track's streams is unchanged.
    EXPECT_FALSE(tracks.MoveStreamToTimeOrder(foreign));
    EXPECT_EQ(Starts(), (std::vector<double>{1, 2}));
}

TEST_F(TrackFixture, FindStreamAtTime) {
    tracks.AppendTrack(false);
    // Streams cover 0..10, 20..30 and 40..42. The ends are exclusive, so time 10 with no tolerance
    // finds nothing.
    AddStream(0, 10);
    AddStream(20, 10);
    AddStream(40, 2);
    const struct {
        double time;
        double tolerance;
        bool found;
        double start;
    } cases[] = {
        {0, 0, true, 0},       {9.5, 0, true, 0},     {10, 0, false, 0}, {20, 0, true, 20},
        {35, 0, false, 0},     {19.8, 0.5, true, 20},  // starts within the tolerance
        {10.2, 0.5, true, 0},  {30.3, 0.5, true, 20},  // overlapping the window, nearest
        {39.5, 1.0, true, 40}, {35, 1.0, false, 0},
    };
    for (const auto& c : cases) {
        CStreamArrayAccessor found;
        // A tolerance widens the time into a window. Any stream starting in it or overlapping it
        // is a candidate, and the nearest one is chosen. 39.5 with tolerance 1 reaches 40, while
        // 35 with tolerance 1 reaches no stream.
        ASSERT_EQ(tracks.FindStreamAtTime(c.time, found, c.tolerance), c.found)
            << c.time << " " << c.tolerance;
        if (c.found) {
            EXPECT_EQ(found.GetPgcRelativeStartTime(), c.start) << c.time;
        }
    }
}

TEST_F(TrackFixture, FindStreamAtTimeRanksCandidatesByDistance) {
    // Candidates end within the tolerance before the time. The nearer end wins; half the
    // stream length minus the time would rank the long stream first.
    tracks.AppendTrack(false);
    // Both candidates end before 100: the first at 99.5, 0.5 away, and the second at 99.9, 0.1
    // away.
    AddStream(0, 99.5);
    AddStream(99, 0.9);
    CStreamArrayAccessor found;
    ASSERT_TRUE(tracks.FindStreamAtTime(100, found, 1.0));
    EXPECT_EQ(found.GetPgcRelativeStartTime(), 99);
    // Equal distances keep the earlier stream.
    AddStream(150, 49.5);
    // Both streams end at 199.5, 0.5 before 200.
    AddStream(160, 39.5);
    ASSERT_TRUE(tracks.FindStreamAtTime(200, found, 1.0));
    EXPECT_EQ(found.GetPgcRelativeStartTime(), 150);
}

TEST_F(TrackFixture, StreamKeysAndButtons) {
    tracks.AppendTrack(false);
    CStreamArrayAccessor stream = tracks.AddStreamAtTime(3);
    stream.SetSfReference("sf1");
    // A negative stream id is stored and read back as given.
    stream.SetStreamID(-2);
    stream.SetStreamDuration(4.5);
    stream.SetEsRelativeStart(0.25);
    EXPECT_EQ(stream.GetSfReference(), "sf1");
    EXPECT_EQ(stream.GetStreamID(), -2);
    EXPECT_EQ(stream.GetStreamDuration(), 4.5);
    EXPECT_EQ(stream.GetEsRelativeStart(), 0.25);
    stream.GetCurrent()->Remove("streamDuration");
    EXPECT_THROW(stream.GetStreamDuration(), std::runtime_error);

    AVTree source("holder");
    AVTreeArray* buttons = source.AddArray("anything");
    buttons->AppendTree()->SetInt("n", 1);
    // The buttons come from a separate tree whose array name does not matter. They are copied
    // under "buttons" as new nodes, and the source keeps its element.
    stream.SetButtons(CStreamArrayAccessor(buttons, 0, nullptr));
    const AVTreeArray* copied = AsArray(stream.GetCurrent()->FindChild("buttons"));
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->Count(), 1u);
    EXPECT_NE(copied->GetChild(0), buttons->GetChild(0));
    EXPECT_EQ(buttons->Count(), 1u);
}

// A time that is not a finite number is refused where it enters, leaving the script as it was
// and still writable (the text has no form for not a number).
TEST_F(TrackFixture, TimesThatAreNotFiniteNumbersAreRefusedWhereTheyEnter) {
    tracks.AppendTrack(false);
    CStreamArrayAccessor stream = tracks.AddStreamAtTime(1.0);
    CBPArrayAccessor entries = pgc.GetEntryPointArray(0);
    const struct {
        const char* what;
        std::function<void(double)> set;
    } setters[] = {
        {"SetUserPlayTime", [&](double t) { pgc.SetUserPlayTime(t); }},
        {"SetPgcRelativeTime", [&](double t) { entries.SetPgcRelativeTime(t); }},
        {"AddEntryPointAtTime", [&](double t) { entries.AddEntryPointAtTime("bpNew", t); }},
        {"AddStreamAtTime", [&](double t) { tracks.AddStreamAtTime(t); }},
        {"SetStreamDuration", [&](double t) { stream.SetStreamDuration(t); }},
        {"SetPgcRelativeStartTime", [&](double t) { stream.SetPgcRelativeStartTime(t); }},
        {"SetPgcRelativePlayTime", [&](double t) { stream.SetPgcRelativePlayTime(t); }},
        {"SetEsRelativeStart", [&](double t) { stream.SetEsRelativeStart(t); }},
        {"SetStreamStart", [&](double t) { stream.SetStreamStart(t); }},
    };
    // The whole script is serialised as a snapshot, so a change anywhere in the tree, not only at
    // the key being set, makes the comparison fail.
    const auto text = [&] {
        std::ostringstream out;
        WriteAVTree(out, *root);
        return out.str();
    };
    const double infinity = std::numeric_limits<double>::infinity();
    for (const auto& setter : setters) {
        for (double bad : {std::numeric_limits<double>::quiet_NaN(), infinity, -infinity}) {
            const std::string before = text();
            // Each setter must throw for NaN, +infinity and -infinity alike.
            EXPECT_THROW(setter.set(bad), std::runtime_error) << setter.what << " " << bad;
            EXPECT_EQ(text(), before) << setter.what << " " << bad;
        }
    }
}

TEST(TrackAccessors, CursorsWithoutElementRaise) {
    // A default-constructed cursor points at no element, so even plain reads and the lock setter
    // raise an assertion.
    CTrackArrayAccessor track;
    EXPECT_THROW(track.GetStreamCount(), AssertionException);
    EXPECT_THROW(track.SetLock(true), AssertionException);
    EXPECT_THROW(track.GetScriptAccessor(), AssertionException);
    EXPECT_THROW(CStreamArrayAccessor().GetStreamID(), AssertionException);
}

}  // namespace
}  // namespace lumora
